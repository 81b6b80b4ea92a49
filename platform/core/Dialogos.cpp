/*
 * Answers the program's dialog requests without opening a window, in two ways. The console
 * implementation prints to stderr and declines, and it is the one in force until another is
 * installed through definir. DialogosGravados instead logs each input request it handles here and
 * replies from a queue of prepared answers, consumed in order. Both leave the same values in the
 * caller's variable when there is no answer, so a caller that reads it despite a false return sees
 * the same kind of result from either.
 */
#include "platform/core/Dialogos.h"

#include "platform/core/Relogio.h"

#include <cstdio>

namespace {

// What a question not confirmed leaves in the caller's variable: the fresh input box's fields.
struct TSemResposta {
    // The overload is chosen by the variable's type, so a new kind of input needs its own entry
    // here. Option indexes and integers share the int version and both become -1.
    static void escrever(QString& v) { v.clear(); }
    static void escrever(int& v) { v = -1; }
    // An unanswered date becomes the present moment rather than the empty date, taken from Relogio
    // so that it follows whichever clock is current.
    static void escrever(TDateTime& v) { v = QDateTimeToDateTime(Relogio::atual().agora()); }
    static void escrever(Currency& v) { v = Currency(); }
};

class DialogosConsole : public Dialogos {
  public:
    void MostrarAviso(const QString& m) override { std::fprintf(stderr, "Aviso! %s\n", qPrintable(m)); }
    // Nobody can reply here, so the answer is no, and an action that depends on confirmation does
    // not go ahead.
    bool Confirmar(const QString& p) override {
        std::fprintf(stderr, "Confirmação! %s (não)\n", qPrintable(p));
        return false;
    }
    bool PedirCNPJ_CPF(QWidget*, QString& documento, bool) override {
        return semResposta(QStringLiteral("CNPJ / CPF"), documento);
    }
    bool PedirOpcao(QWidget*, const QString& titulo, const QString&, const QStringList&,
                    int& indice) override {
        return semResposta(titulo, indice);
    }
    bool PedirData(QWidget*, const QString& titulo, const QString&, TDateTime& data) override {
        return semResposta(titulo, data);
    }
    bool PedirInteiro(QWidget*, const QString& titulo, const QString&, int32_t& valor) override {
        return semResposta(titulo, valor);
    }
    bool PedirSenha(QWidget*, const QString& titulo, const QString&, QString& senha) override {
        return semResposta(titulo, senha);
    }
    bool PedirValor(QWidget*, const QString& titulo, const QString&, Currency& valor, int) override {
        return semResposta(titulo, valor);
    }
    bool PedirTexto(QWidget*, const QString& titulo, const QString&, QString& texto, bool) override {
        return semResposta(titulo, texto);
    }

  private:
    // Prints the title but not the variable's contents, which matters for PedirSenha. The variable
    // is overwritten even though the call fails, so a preset value passed in does not survive.
    template <class T> static bool semResposta(const QString& titulo, T& variavel) {
        std::fprintf(stderr, "Entrada! %s (sem resposta)\n", qPrintable(titulo));
        TSemResposta::escrever(variavel);
        return false;
    }
};

DialogosConsole g_console;
// Points at a static object, so atual() has something to return before any call to definir.
Dialogos* g_atual = &g_console;

} // namespace

Dialogos& Dialogos::atual() {
    return *g_atual;
}
void Dialogos::definir(Dialogos* d) {
    // The pointer is stored without taking ownership: the caller must keep the object alive until
    // it is replaced. Passing null brings the console back.
    g_atual = d ? d : &g_console;
}

bool DialogosGravados::responder(TEntradaPedida entrada, QMetaType tipo, QVariant& resposta) {
    // Recorded before looking for an answer, so a request that goes unanswered still appears in
    // the log.
    entradas << std::move(entrada);
    if (respostasEntrada.isEmpty())
        return false;
    // Answers are matched by position alone, not by title or type, so the queue must follow the
    // order in which the questions are asked.
    resposta = respostasEntrada.takeFirst();
    // An invalid QVariant stands for a cancelled box and uses up its place in the queue, letting
    // later answers stay aligned.
    if (!resposta.isValid())
        return false;
    // Another type is converted in place: the text "12" answers an integer question as 12, while
    // "abc" fails and counts as no answer, though it has already been consumed.
    return resposta.metaType() == tipo || resposta.convert(tipo);
}

bool DialogosGravados::PedirCNPJ_CPF(QWidget* dono, QString& documento, bool) {
    QVariant r;
    const bool ok = responder({QStringLiteral("PedirCNPJ_CPF"),
                               QStringLiteral("CNPJ / CPF"),
                               QStringLiteral("Digite um CNPJ ou CPF válido!"),
                               {},
                               {},
                               dono},
                              QMetaType::fromType<QString>(), r);
    if (ok)
        documento = r.toString();
    else
        TSemResposta::escrever(documento);
    return ok;
}

bool DialogosGravados::PedirOpcao(QWidget* dono, const QString& titulo, const QString& pergunta,
                                  const QStringList& opcoes, int& indice) {
    QVariant r;
    // The incoming index is recorded as the initial value, before either branch below overwrites
    // it.
    const bool ok = responder({QStringLiteral("PedirOpcao"), titulo, pergunta, indice, opcoes, dono},
                              QMetaType::fromType<int>(), r);
    if (ok)
        indice = r.toInt();
    else
        TSemResposta::escrever(indice);
    return ok;
}

bool DialogosGravados::PedirData(QWidget* dono, const QString& titulo, const QString& pergunta,
                                 TDateTime& data) {
    QVariant r;
    // TDateTime is a plain double, so a prepared date must be a day count or convertible to one:
    // 1.5 is noon on 1899-12-31.
    const bool ok = responder({QStringLiteral("PedirData"), titulo, pergunta, data, {}, dono},
                              QMetaType::fromType<double>(), r);
    if (ok)
        data = r.toDouble();
    else
        TSemResposta::escrever(data);
    return ok;
}

bool DialogosGravados::PedirInteiro(QWidget* dono, const QString& titulo, const QString& pergunta,
                                    int32_t& valor) {
    QVariant r;
    const bool ok = responder({QStringLiteral("PedirInteiro"), titulo, pergunta, valor, {}, dono},
                              QMetaType::fromType<int>(), r);
    if (ok)
        valor = r.toInt();
    else
        TSemResposta::escrever(valor);
    return ok;
}

bool DialogosGravados::PedirSenha(QWidget* dono, const QString& titulo, const QString& pergunta,
                                  QString& senha) {
    QVariant r;
    // The password the box opened with is not kept.
    const bool ok = responder({QStringLiteral("PedirSenha"), titulo, pergunta, {}, {}, dono},
                              QMetaType::fromType<QString>(), r);
    if (ok)
        senha = r.toString();
    else
        TSemResposta::escrever(senha);
    return ok;
}

bool DialogosGravados::PedirValor(QWidget* dono, const QString& titulo, const QString& pergunta,
                                  Currency& valor, int) {
    QVariant r;
    const bool ok =
        responder({QStringLiteral("PedirValor"), titulo, pergunta, QVariant::fromValue(valor), {}, dono},
                  QMetaType::fromType<Currency>(), r);
    if (ok)
        valor = r.value<Currency>();
    else
        TSemResposta::escrever(valor);
    return ok;
}

bool DialogosGravados::PedirTexto(QWidget* dono, const QString& titulo, const QString& pergunta,
                                  QString& texto, bool) {
    QVariant r;
    // An empty string is a valid answer and returns true; the text after a refusal is empty too,
    // so only the return value tells them apart.
    const bool ok = responder({QStringLiteral("PedirTexto"), titulo, pergunta, texto, {}, dono},
                              QMetaType::fromType<QString>(), r);
    if (ok)
        texto = r.toString();
    else
        TSemResposta::escrever(texto);
    return ok;
}
