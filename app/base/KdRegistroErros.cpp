// The exception logger: "Log_Erros.txt" in the current folder, three lines per unhandled exception.
#include "app/base/KdBase.h"
#include "app/base/KdRastro.h"
#include "platform/core/Relogio.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace {

QMutex g_mutexSegredos;
QStringList g_segredos;

QString nomeDaClasse(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return QString::fromLatin1(ex->ClassName());
    int status = 0;
    char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString r = QString::fromLatin1(status == 0 && nome ? nome : typeid(e).name());
    std::free(nome);
    return r;
}

// The class, message and source location of the exception being handled; false when none is.
bool erroAtual(QString& classe, QString& mensagem, QString& localizacao) {
    const std::exception_ptr atual = std::current_exception();
    if (!atual)
        return false;
    try {
        std::rethrow_exception(atual);
    } catch (const std::exception& e) {
        classe = nomeDaClasse(e);
        mensagem = MensagemDe(e);
        localizacao = rastro::PrimeiraLocalizacao(rastro::Lancamento(e));
    } catch (...) {
        classe = QStringLiteral("Exception");
        mensagem = QStringLiteral("Exceção desconhecida");
    }
    return true;
}

// One record is three lines whatever the message holds.
QString umaLinha(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

} // namespace

void TKdBase::RegistrarSegredo(const QString& segredo) {
    if (segredo.isEmpty())
        return;
    QMutexLocker trava(&g_mutexSegredos);
    if (!g_segredos.contains(segredo))
        g_segredos << segredo;
}

QString TKdBase::OcultarSegredos(QString texto) {
    {
        QMutexLocker trava(&g_mutexSegredos);
        for (const QString& s : g_segredos)
            texto.replace(s, QStringLiteral("****"));
    }
    // Values written as "password=..." by drivers and tools.
    static const QRegularExpression chave(
        QStringLiteral(
            "((?:password|passwd|senha|pwd|isc_password)\\s*[=:]\\s*)(\"[^\"]*\"|'[^']*'|[^\\s;,&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    texto.replace(chave, QStringLiteral("\\1****"));
    return texto;
}

const QString TKdBase::SemCertificado = QStringLiteral(
    "Nenhum certificado digital está configurado para emitir documentos fiscais. Informe o certificado "
    "A1 (arquivo .pfx e senha) em Sistema > Configurações Fiscais.");

QString TKdBase::TextoParaUsuario(const QString& mensagem) {
    // The certificate component's own words name its internal properties.
    if (mensagem.contains(QLatin1String("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie")))
        return SemCertificado;
    return mensagem;
}

namespace {

// Appends the three-line record to the log.
void gravarRegistro(const QString& classe, const QString& mensagem, const QString& localizacao) {
    const QString t = TKdBase::OcultarSegredos(classe + QStringLiteral(" >> ") + mensagem);
    const QString carimbo = Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss >> "));
    const QString registro = carimbo + umaLinha(t) + QStringLiteral("\r\n") +
                             umaLinha(TKdBase::OcultarSegredos(localizacao)) + QStringLiteral("\r\n") +
                             QString(64, u'=') + QStringLiteral("\r\n");
    QFile log(QStringLiteral("Log_Erros.txt"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(
            QStringLiteral("Não foi possível gravar \"Log_Erros.txt\": %1").arg(log.errorString()));
    const QByteArray bytes = registro.toUtf8();
    if (log.write(bytes) != bytes.size() || !log.flush())
        throw Exception(
            QStringLiteral("Não foi possível gravar \"Log_Erros.txt\": %1").arg(log.errorString()));
    log.close();
}

} // namespace

void TKdBase::RegistrarErro(const QString& classe, const QString& mensagem, const QString& localizacao) {
    // A log that cannot be written (a read-only folder) must not take the message's place nor end the
    // program: the user still reads what happened and the connection is still closed.
    try {
        gravarRegistro(classe, mensagem, localizacao);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
    }
    // The class name is for whoever reads the log; the user reads what happened.
    MostrarAviso(OcultarSegredos(TextoParaUsuario(mensagem)));
    if (m_desconectar)
        m_desconectar();
}

void TKdBase::RegistrarErro(const std::exception& e) {
    RegistrarErro(nomeDaClasse(e), MensagemDe(e), rastro::PrimeiraLocalizacao(rastro::Lancamento(e)));
}

void TKdBase::GravarNoRegistro(const std::exception& e) {
    // The caller's warning is what the user reads: a log that cannot be written does not take its place.
    try {
        gravarRegistro(nomeDaClasse(e), MensagemDe(e), rastro::PrimeiraLocalizacao(rastro::Lancamento(e)));
    } catch (const std::exception&) {
    }
}

void TKdBase::RegistrarFalha(const std::exception& e) {
    if (Base)
        Base->RegistrarErro(e);
    else
        MostrarAviso(OcultarSegredos(TextoParaUsuario(MensagemDe(e))));
}

void TKdBase::RegistrarErroAtual() {
    QString classe, mensagem, localizacao;
    if (erroAtual(classe, mensagem, localizacao))
        RegistrarErro(classe, mensagem, localizacao);
}

void TKdBase::InstalarRegistroErros() {
    std::set_terminate([] {
        if (Base) {
            try {
                Base->RegistrarErroAtual();
            } catch (...) {
            }
        }
        std::abort();
    });
}
