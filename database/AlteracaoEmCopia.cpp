#include "database/AlteracaoEmCopia.h"

#include "database/KdDB.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace banco {

namespace {

// Data and name on the disk before the caller goes on (the file is built without synchronous writes).
bool sincronizar(const QString& caminho, int modo) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), modo | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void ColocarNoLugar(const QString& temporario, const QString& destino) {
    if (!sincronizar(temporario, O_RDONLY) ||
        ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0)
        throw EDatabaseError(QStringLiteral("Não foi possível gravar ") + destino);
    sincronizar(QFileInfo(destino).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool AlterarEmCopia(TDataModulo& dm, const std::function<void(TDataModulo&)>& alterar) {
    const QString banco = dm.LocalBanco();
    if (dm.TipoConexao() != TTipoConexao::tcWindowsLocalEmbarcado || !QFile::exists(banco))
        return false;
    const QString temporario = TDataModulo::ArquivoTemporario(banco);
    // A copy a killed start left is thrown away.
    QFile::remove(temporario);
    dm.Desconectar();
    try {
        if (!QFile::copy(banco, temporario))
            throw EDatabaseError(QStringLiteral("Não foi possível copiar ") + banco);
        dm.Conexao->DatabaseName = temporario;
        alterar(dm);
        // No attachment may hold the file while it is renamed.
        dm.Desconectar();
        ColocarNoLugar(temporario, banco);
        dm.Conexao->DatabaseName = banco;
        return true;
    } catch (...) {
        dm.Desconectar();
        dm.Conexao->DatabaseName = banco;
        QFile::remove(temporario);
        throw;
    }
}

void GarantirEmCopia(TDataModulo& dm, bool falta, const std::function<void(TDataModulo&)>& alterar) {
    if (falta && AlterarEmCopia(dm, alterar))
        return;
    alterar(dm);
}

} // namespace banco
