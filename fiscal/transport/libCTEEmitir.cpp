// The CT-e at the authority: the component set up from the shop's settings, the document built and
// signed, sent, the answer and the XML stored, and the consultation of a sent CT-e.
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/libCTE.h"

#include <QBuffer>

using namespace cte;

bool TCTE::ConfigurarMc(TMcCTe& mc) {
    return transporte::ConfigurarMc(mc, TModeloCTe::moCTe, QStringLiteral("CTe"));
}

void TCTE::GerarCTe(TMcCTe& mc, bool validar) {
    const int id = ID_CTE;
    ConfigurarMc(mc);
    Conhecimento& d = mc.Conhecimentos().Add();
    MontarCTe(d.CTe());
    ID_CTE = id;
    mc.Conhecimentos().Assinar();
    if (validar)
        mc.Conhecimentos().Validar();
}

bool TCTE::SalvarRetorno(TMcCTe& mc, int modo, const QString& chave) {
    transporte::TRetornoCTe r;
    const bool xml = transporte::SalvarRetorno(*this, mc, modo, chave, QStringLiteral("CTE"), ID_CTE, r);
    CHAVE = r.chave;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    NPROT = r.nProt;
    return xml;
}

void TCTE::Transmitir(int idCte) {
    TMcCTe mc;
    Limpar();
    transporte::Transmitir(
        mc,
        [&] {
            ID_CTE = idCte;
            GerarCTe(mc, true);
        },
        [&](int modo) {
            ID_CTE = idCte;
            SalvarRetorno(mc, modo, QString());
            return CSTAT;
        });
}

void TCTE::Consultar() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    CarregarXML(xml);
    TMcCTe mc;
    mc.Conhecimentos().CarregarDeString(QString::fromUtf8(xml.data()));
    ConfigurarMc(mc);
    try {
        mc.Consultar();
    } catch (const std::exception& e) {
        // The answer's status (a key the authority does not know) is stored all the same.
        Q_UNUSED(e);
    }
    SalvarRetorno(mc, 2, QString());
}
