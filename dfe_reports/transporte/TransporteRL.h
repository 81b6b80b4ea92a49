#pragma once
// The print mechanics the transport documents' printers (DACTE, DAMDFE) share over the report engine:
// one job for a chain of documents, each counting its pages from 1; one document to a PDF file or a
// stream; and which loaded document an event prints with. The printers and their forms stay in their
// families' folders; this holds no family's types.
#include "dfe/impressao/McDFeReport.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"
#include "platform/util/ChaveAcesso.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QIODevice;

namespace transporte {

// The printer's scale, when it asks for another one than the screen's.
void AjustarEscala(const TMcDFeReport& componente, relatorio::Relatorio& relatorio);

// Lays a layout's bands out with the width they really take: `montar` receives the width between the
// margins the print applied (before the printer's scale, which then applies to the new bands). Called
// at the report's preparation, once those margins are known: a layout laid out earlier with the design's
// margins ends its boxes short of the bordered bands' frames when the printer's margins are others.
void MontarNaLarguraDaImpressao(const TMcDFeReport& componente, relatorio::Relatorio& relatorio,
                                const std::function<void(double largura)>& montar);

// Chains the reports in list order behind the first, each restarting its page numbers. An empty list
// raises "Nenhum relatorio foi inicializado.".
void Encadear(const std::vector<relatorio::Relatorio*>& relatorios);

// The reports in list order as one job: each restarts its page numbers, the printer's settings (progress,
// dialog, printer, copies) and margins apply to the first, which heads the chain. Preview when MostraPreview
// (its save dialog proposes `arquivoPdfPadrao`), else straight to the printer. An empty list raises
// "Nenhum relatorio foi inicializado.".
void ImprimirCadeia(const TMcDFeReport& componente, const std::vector<relatorio::Relatorio*>& relatorios,
                    const QString& arquivoPdfPadrao = {});

// One report to a PDF file, with the printer's margins and progress windows; the folder is created when
// missing. Returns the full name written.
QString SalvarPDF(const TMcDFeReport& componente, relatorio::Relatorio& relatorio, const QString& arquivo);
// One report as PDF into the stream, with the report's own margins and the printer's progress windows.
void SalvarPDF(const TMcDFeReport& componente, relatorio::Relatorio& relatorio, QIODevice* stream);

// A value as the transport prints fit one in its cell, whatever its length: its type shrinks down to 4
// points, then (with `linhas`) it takes the further lines its cell holds, and what still does not fit is
// cut at the cell's edge. It never grows out of its cell over a neighbour.
void NaCelula(relatorio::ControleTexto& valor, bool linhas = true);

// An address in its cell: the number and the district print whole whatever the lengths; the street and the
// complement lose their ends when the cell cannot hold them all (relatorio::TextoQueCabe). "street, number",
// "complement - district" (its dash printed with an empty complement too), and both on one line
// "street, number - complement - district", where an empty complement leaves its separator out.
QString RuaENumero(const relatorio::ControleTexto& celula, const QString& xLgr, const QString& nro);
QString ComplementoEBairro(const relatorio::ControleTexto& celula, const QString& xCpl,
                           const QString& xBairro);
QString Endereco(const relatorio::ControleTexto& celula, const QString& xLgr, const QString& nro,
                 const QString& xCpl, const QString& xBairro);
// A town and its state in their cell, "town - UF": the state prints whole; a town the cell cannot hold at
// its smallest type loses its end.
QString MunicipioEUF(const relatorio::ControleTexto& celula, const QString& xMun, const QString& UF);

// A text in a box of fixed height whose rest continues on a later page: the lines the memo shows at its
// own type and width within `altura`, and the lines that follow (empty when the box holds it all).
struct Repartido {
    QString aqui;
    QString resto;
    double altura = 0; // the lines' height in the box
};
Repartido Repartir(const relatorio::ControleTexto& memo, const QString& texto, double altura);

// "Número:" and the like read the number as "000.000.058": nine digits grouped by three.
QString NumeroFormatado(int numero);

// A CEP the transport models hold as a number, as "00000-000"; a party without one prints "00000-000".
QString Cep(int cep);

// Two keys name the same document; a document's Id ("CTe3526...", "MDFe3526...") is read with
// util::ChaveDoId first.
using util::MesmaChave;

// Each event with the document it prints with: with `dado` or without loaded documents, `dado` (which
// may be null); otherwise the first loaded document whose key (`idDe`) matches the event's (`chaveDe`),
// or null when none does.
template <class TEvento, class TDocumento, class FIdDocumento, class FChaveEvento>
std::vector<std::pair<const TEvento*, TDocumento*>>
EventosComDocumentos(const std::vector<const TEvento*>& eventos, const std::vector<TDocumento*>& carregados,
                     TDocumento* dado, FIdDocumento idDe, FChaveEvento chaveDe) {
    std::vector<std::pair<const TEvento*, TDocumento*>> r;
    for (const TEvento* e : eventos) {
        TDocumento* doc = dado;
        if (!dado && !carregados.empty())
            for (TDocumento* d : carregados)
                if (MesmaChave(util::ChaveDoId(idDe(*d)), chaveDe(*e))) {
                    doc = d;
                    break;
                }
        r.emplace_back(e, doc);
    }
    return r;
}

} // namespace transporte
