#pragma once
// How this workstation reaches its database; stored as the ordinal.
enum class TTipoConexao {
    tcWindowsLocalEmbarcado = 0, // embedded engine, local file
    tcWindowsLocalInstalado = 1, // server on this machine ("localhost")
    tcRedeLocal = 2,             // server on the local network
    tcLinuxOnline = 3,           // the maker's hosted server
};
