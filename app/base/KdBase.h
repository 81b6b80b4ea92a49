#pragma once
// The program-wide helper object: Brazilian masks, money texts, rounding, text cleaning, validation,
// tax-code helpers, and the doors to the user and the system. The pure routines are static, so they can be
// called before the global object exists.
#include "app/base/TipoConexao.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Excecao.h"
// The conversion error (EConvertError) is the platform's one, shared with the fiscal stacks.
#include "platform/dfeutil/McException.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TKdInstancia;

// The fiscal settings that the CFOP/CST adjustment reads (installed by the settings layer).
struct TConfigCFOP {
    bool CFOP_CST_Auto = false;
    int CRT_Emissor = 0;
};

class TKdBase {
  public:
    TKdBase();
    virtual ~TKdBase();
    TKdBase(const TKdBase&) = delete;
    TKdBase& operator=(const TKdBase&) = delete;

    // ---- formatting, rounding and text ----
    static QString FormatarCEP(int32_t cep);
    // A CEP kept as text ("01001000"), shown as its number is: no CEP is the CEP of 0, "00000-000".
    static QString FormatarCEP(const QString& cep);
    static QString FormatarCNPJ_CPF(const QString& texto);
    static QString FormatarFone(const QString& texto);
    // What windows and prints show of a stored telephone: masked, or its digits when no mask fits a
    // number the layouts take (6 to 14 digits, a 13- or 14-digit one with its country code).
    static QString FormatarFoneOuDigitos(const QString& texto);
    // A number only a double carries (a typed text, a weight, a ten-place unit value): rounded by the
    // base helper's binary half-to-even rule, as its own texts are. Raises Exception when casas is above 10.
    static QString FormatarValor(uint8_t casas, bool milhar, double valor);
    // An amount as held: exact fixed point, rounded by the one money rule (half away from zero,
    // ArredondamentoEscrito.h) to casas (at most 4 carry meaning), so it reads as it is stored and sent.
    static QString FormatarValor(uint8_t casas, bool milhar, Currency valor);
    static QString FormatarValorTexto(const QString& texto, uint8_t casas, bool milhar);
    static double Arredondar(uint8_t casas, double valor);
    static double Dividir(uint8_t casas, double dividendo, double divisor);
    static double DividirParcelas(double& diferenca, uint8_t casas, double total, double quantidade);
    // Trimmed, double quotes, diaereses and line feeds removed, "&" as "E", double blanks halved; the
    // typographic characters Windows-1252 stores beyond the layouts' range (dashes, quotes, "…") as plain
    // ones.
    static QString LimparTexto(const QString& texto, bool maiusculas);
    static QString RemoverAcentos(const QString& texto, bool maiusculas);
    static QString LimparDocumento(const QString& texto);
    static QString ExtrairNumeros(const QString& texto, bool permiteVazio);
    static int32_t ConverterInteiro(const QString& texto);
    static QString PreencherEsquerda(const QString& texto, const QString& preenchimento, int tamanho);
    static int ContarCaracteres(const QString& texto);
    static QString CopiarTexto(const QString& texto, int inicio, int quantidade);
    static QString RemoverFinal(const QString& texto, int quantidade);
    static QString ConverterMaiusculas(const QString& texto);
    static QString AparaTexto(const QString& texto);
    static bool EstaVazio(const QString& texto);
    static TDateTime InicioDoMes(TDateTime data);
    static TDateTime FimDoMes(TDateTime data);
    static int ExtrairMes(TDateTime data);
    static int ExtrairAno(TDateTime data);
    static QString BoolParaTexto(bool valor);
    static bool TextoParaBool(const QString& texto);
    static int BoolParaInteiro(bool valor);
    static int LimitarTipoConexao(int valor);
    static TTipoConexao ParaTipoConexao(int valor);
    // Removes every leading and trailing character below 33 (blanks and control characters).
    static QString Aparar33(const QString& texto);

    // ---- validation and key filters ----
    static bool ValidarEAN13(const QString& codigo);
    static bool ValidarChaveAcesso(const QString& chave, bool permiteVazio);
    static bool ValidarCNPJ_CPF(const QString& documento, bool permiteVazio);
    static bool ValidarIE(const QString& ie, const QString& uf, bool permiteVazio);
    static bool ValidarEmail(const QString& email, bool permiteVazio);
    static QChar FiltrarTeclaNumero(QChar tecla);
    static QChar FiltrarTeclaValor(QChar tecla);
    static QChar FiltrarTeclaDocumento(QChar tecla);

    // ---- tax-code and device-model helpers ----
    // With the settings given explicitly.
    static void AjustarCFOPCST(const TConfigCFOP& config, int cfop, int cst, int destino, int tipoNF,
                               int modelo, int& novoCFOP, int& novoCST);
    // With the settings read through the hook (unchanged codes when none is installed).
    void AjustarCFOPCST(int cfop, int cst, int destino, int tipoNF, int modelo, int& novoCFOP,
                        int& novoCST) const;
    void DefinirLeitorConfigCFOP(std::function<TConfigCFOP()> leitor) { m_configCFOP = std::move(leitor); }
    // Code of the recipient's IE indicator to select: 1 contributor, 2 exempt, 9 non-contributor,
    // 0 to leave the selection alone (neither document filled).
    static int DefinirIndIEDest(const QString& cnpj, const QString& cpf, const QString& ie,
                                const QString& uf);
    // The 37 scale-model names, index = model ordinal.
    static QStringList ListarModelosBalanca();
    // Ordinal of the scale driver's model; raises Exception outside 0..36.
    static int ConverterModeloBalanca(int indice);

    // ---- dialogs (delegate to the program's one dialog door) ----
    static void MostrarAviso(const QString& mensagem);
    static bool Confirmar(const QString& pergunta);
    // File and folder choosers (TKdSistemaUI); the out text is cleared first.
    static bool SelecionarPasta(const QString& titulo, QString& pasta);
    static bool AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo);
    // Appends the chosen files to the list, which is not cleared.
    static bool AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& lista);
    static bool SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo);

    // ---- processes and system services ----
    // A shell line of the user's command lists. True when it ran to the end with status 0; without
    // waiting it reads as not finished (False).
    static bool ExecutarComando(const QString& comando, bool visivel, bool esperar);
    // Starts this program's own path again and stops only the process recorded by the instance lock.
    void Reiniciar();
    void DefinirInstancia(TKdInstancia* instancia) { m_instancia = instancia; }
    static void AbrirURL(const QString& endereco);
    static QString LerPastaSistema();
    // Modification date of the executable as "yy.MM.dd".
    static QString LerVersaoSistema();
    // A short connect to the address of the installation setting "SiteInternet".
    static bool VerificarInternet();
    static bool VerificarInternet(const QString& endereco, int limiteMs);
    // 40 lower-case hexadecimal digits; empty when the file cannot be read.
    static QString CalcularSHA1(const QString& arquivo);
    static void ListarArquivos(const QString& pasta, QStringList& lista);
    static void ApagarPasta(const QString& pasta);
    static QString ColarAreaTransferencia();
    static void CopiarAreaTransferencia(const QString& texto);

    // ---- administrator mode countdown ----
    static constexpr int SegundosADMInicial = 180;
    // Called when the ADM setting changes: on (from off) starts the 180-second countdown, off stops it.
    void DefinirADM(bool ativo);
    // One tick of the 1-second timer.
    void ContarTempoADM();
    int SegundosADM() const { return m_segundosADM; }
    bool TimerADMAtivo() const;
    // Switches the ADM setting off when the countdown reaches 0 (installed by the settings object).
    void DefinirAoExpirarADM(std::function<void()> f) { m_aoExpirarADM = std::move(f); }

    // ---- carried files ----
    // Writes the carried files that are missing in the current folder, loads the Portuguese widget
    // texts and prepares the ADM timer. Run once by the shell right after creating Base.
    void Inicializar();
    // Writes the carried resource that belongs to the file name; warns when there is none.
    static bool SalvarRecurso(const QString& arquivo);
    // The files written out, in the order they are checked.
    static QStringList ArquivosCarregados();
    // Bytes of a carried resource by name (ASCII case ignored); empty when none.
    static QByteArray LerRecurso(const QString& nome);

    // Progress of long jobs, assigned by whichever window shows it.
    std::function<void(int maximo, int posicao, const QString& titulo, const QString& texto)> OnProgresso;
    std::function<void(int maximo, int posicao, const QString& texto)> OnProgressoTexto;

    // ---- exception logger ----
    // Appends the three-line record to "Log_Erros.txt" (with the class name), shows the message in the
    // user's words (TextoParaUsuario), then disconnects the database through the hook the shell installs.
    // A log that cannot be written is passed over: the message is shown and the connection closed all
    // the same.
    void RegistrarErro(const std::exception& e);
    void RegistrarErro(const QString& classe, const QString& mensagem, const QString& localizacao);
    // Logs the exception being handled (inside a catch block).
    void RegistrarErroAtual();
    // Only the record in the log, for a failure whose warning the caller words itself (a log that
    // cannot be written is passed over).
    static void GravarNoRegistro(const std::exception& e);
    // A failure a window catches so as to stay open with what was typed goes where an unhandled one goes:
    // logged and shown by the base object, only shown while there is none.
    static void RegistrarFalha(const std::exception& e);
    void DefinirDesconexao(std::function<void()> desconectar) { m_desconectar = std::move(desconectar); }
    // Texts that must never reach the log or the screen (passwords the program holds).
    static void RegistrarSegredo(const QString& segredo);
    static QString OcultarSegredos(QString texto);
    // An engine's message as the user reads it: the internal ones (a certificate that is not set up …)
    // become what happened and where to mend it; others are kept.
    static QString TextoParaUsuario(const QString& mensagem);
    static const QString SemCertificado;
    // The program's name and version, as the title bar and the about box show it.
    static QString NomePrograma() { return QStringLiteral("Kendaro Mercanta 7.0"); }
    // Routes exceptions that escape std::terminate to the logger of Base.
    static void InstalarRegistroErros();

  private:
    std::function<TConfigCFOP()> m_configCFOP;
    std::unique_ptr<QTimer> m_timerADM;
    int m_segundosADM = 0;
    std::function<void()> m_aoExpirarADM;
    std::function<void()> m_desconectar;
    TKdInstancia* m_instancia = nullptr;
};

// The global helper object; created first at start-up, nullptr before and after.
extern TKdBase* Base;

QString EscolherTexto(bool condicao, const QString& seVerdadeiro, const QString& seFalso);
