// A stand-in for the printer makers' libraries: it exports their entry points, records every call
// with its arguments in order, and answers with values the test sets. Built as the Elgin library,
// as the Epson library, and as an Epson library that lacks one entry point.
#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::string g_registro;
int g_resultado = 0;    // result of the creator / open / close calls
int g_status = 0;       // Le_Status
int g_gaveta = 0;       // Le_Status_Gaveta
std::string g_resposta; // what the printer answers to each write
std::string g_pendente; // the answer not yet read

void registrar(const std::string& s) {
    g_registro += s;
    g_registro += ';';
}

std::string hex(const unsigned char* p, unsigned n) {
    std::string r;
    char b[4];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        r += b;
    }
    return r;
}
} // namespace

extern "C" {
// Test side.
const char* FalsoRegistro() {
    return g_registro.c_str();
}
void FalsoLimpar() {
    g_registro.clear();
}
void FalsoDefinir(int resultado, int status, int gaveta, const char* resposta) {
    g_resultado = resultado;
    g_status = status;
    g_gaveta = gaveta;
    g_resposta = resposta;
}

#ifdef FABRICANTE_ELGIN
int PrtPrinterCreatorW(void** printer, const char16_t* modelo) {
    std::string m;
    for (const char16_t* c = modelo; c && *c; ++c)
        m += static_cast<char>(*c);
    registrar("PrtPrinterCreatorW(" + m + ")");
    static int objeto;
    *printer = g_resultado == 0 ? &objeto : nullptr;
    return g_resultado;
}
int PrtPortOpenW(void* printer, const char16_t* porta) {
    std::string p;
    for (const char16_t* c = porta; c && *c; ++c)
        p += static_cast<char>(*c);
    registrar(std::string("PrtPortOpenW(") + (printer ? "obj," : "null,") + p + ")");
    return g_resultado;
}
int PrtPortClose(void*) {
    registrar("PrtPortClose");
    return g_resultado;
}
int PrtDirectIO(void*, const unsigned char* escrever, unsigned int nEscrever, unsigned char* ler,
                unsigned int nLer, unsigned int* lidos) {
    if (escrever && nEscrever) {
        registrar("PrtDirectIO(" + hex(escrever, nEscrever) + ")");
        // A printer answers real-time queries (DLE ...), not print data.
        if (escrever[0] == 0x10)
            g_pendente = g_resposta;
        return static_cast<int>(nEscrever);
    }
    const unsigned n =
        static_cast<unsigned>(g_pendente.size()) < nLer ? static_cast<unsigned>(g_pendente.size()) : nLer;
    std::memcpy(ler, g_pendente.data(), n);
    g_pendente.erase(0, n);
    *lidos = n;
    // Empty polls are many and their number depends on timing: only reads that brought bytes count.
    if (n)
        registrar("PrtDirectIO(ler," + std::to_string(nLer) + ")=" + hex(ler, n));
    return 0;
}
#endif

#ifdef FABRICANTE_EPSON
int IniciaPorta(const char* porta) {
    registrar(std::string("IniciaPorta(") + (porta ? porta : "null") + ")");
    return g_resultado;
}
int FechaPorta() {
    registrar("FechaPorta");
    return g_resultado;
}
int ComandoTX(const char* dados, int n) {
    registrar("ComandoTX(" + hex(reinterpret_cast<const unsigned char*>(dados), static_cast<unsigned>(n)) +
              ")");
    return 1;
}
int Le_Status() {
    registrar("Le_Status");
    return g_status;
}
int Le_Status_Slip(char* b) {
    registrar("Le_Status_Slip");
    std::memcpy(b, "101", 3);
    return 1;
}
int Le_Status_Gaveta() {
    registrar("Le_Status_Gaveta");
    return g_gaveta;
}
int LeModelo(char* b) {
    registrar("LeModelo");
    std::memcpy(b, g_resposta.data(), g_resposta.size() < 32 ? g_resposta.size() : 32);
    return 1;
}
int LeNumeroSerie(char* b) {
    registrar("LeNumeroSerie");
    std::memcpy(b, "SN-0042", 7);
    return 1;
}
#ifndef SEM_LEMICR
int LeMICR(char*) {
    registrar("LeMICR");
    return 1;
}
#endif
#endif
}
