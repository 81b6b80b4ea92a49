#include "platform/zip/KdZip.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

void progresso(zip_t*, double fracao, void* dados) {
    auto* zip = static_cast<TKdZip*>(dados);
    if (zip->OnProgresso)
        zip->OnProgresso(int(fracao * 100.0 + 0.5));
}

QString mensagem(zip_error_t* erro) {
    return QString::fromLocal8Bit(zip_error_strerror(erro));
}

} // namespace

bool TKdZip::Gravar() {
    m_erro.clear();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(m_arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        m_erro = mensagem(&erro);
        zip_error_fini(&erro);
        return false;
    }
    auto falhar = [&](const QString& texto) {
        m_erro = texto;
        zip_discard(z);
        return false;
    };
    for (const auto& [caminho, nome] : m_entradas) {
        // Only regular files of their own: a link is never followed into the archive.
        const QFileInfo fi(caminho);
        if (fi.isSymLink() || !fi.isFile())
            return falhar(QStringLiteral("Arquivo inválido: ") + caminho);
        zip_source_t* fonte = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
        if (!fonte)
            return falhar(mensagem(zip_get_error(z)) + QStringLiteral(": ") + caminho);
        if (zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(fonte);
            return falhar(mensagem(zip_get_error(z)) + QStringLiteral(": ") + nome);
        }
    }
    zip_register_progress_callback_with_state(z, 0.01, progresso, nullptr, this);
    if (zip_close(z) < 0)
        return falhar(mensagem(zip_get_error(z)));
    return true;
}
