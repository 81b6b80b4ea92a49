#include "fiscal/comum/ui/EventosDocumento.h"

#include "dfe/base/McDFe.h"
#include "dfe/eventos/McDFeEventoRecebido.h"

#include <QHash>

namespace eventosdoc {

namespace {

QHash<int, TLeitorEventos>& leitores() {
    static QHash<int, TLeitorEventos> l;
    return l;
}

const TLeitorEventos* leitorDo(int modelo) {
    const auto it = leitores().constFind(modelo);
    return it == leitores().constEnd() ? nullptr : &*it;
}

} // namespace

void Registrar(int modelo, TLeitorEventos leitor) {
    if (leitor.ler && leitor.imprimir && leitor.eventos && leitor.coluna && leitor.documento &&
        leitor.filtro && leitor.alheio && leitor.parte && leitor.componente)
        leitores().insert(modelo, std::move(leitor));
    else
        leitores().remove(modelo);
}

bool Suportado(int modelo) {
    return leitorDo(modelo) != nullptr;
}

const TLeitorEventos* Registro(int modelo) {
    return leitorDo(modelo);
}

bool Ler(int modelo, const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    const TLeitorEventos* l = leitorDo(modelo);
    return l && l->ler(xml, chave, dhEvento);
}

bool Conferir(int modelo, const QByteArray& xml, const QString& chave, const QByteArray& documento) {
    const TLeitorEventos* l = leitorDo(modelo);
    if (!l)
        return false;
    dfe::eventos::TFamiliaEvento familia;
    familia.parte = l->parte;
    const std::unique_ptr<TMcDFe> componente = l->componente();
    return dfe::eventos::ConferirOuPerguntarEvento(
        *componente, xml, familia, {chave, {}, {}, dfe::eventos::EmitenteDoDocumento(documento)});
}

void Imprimir(int modelo, const QByteArray& xml, const QString* pasta) {
    if (const TLeitorEventos* l = leitorDo(modelo))
        l->imprimir(xml, pasta);
}

} // namespace eventosdoc
