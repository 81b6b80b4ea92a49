// A manifest copied into a new draft, as one transaction.
#include "fiscal/transport/ClonagemMDFe.h"

#include "app/config/libConfig.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/PartesMDFe.h"
#include "fiscal/transport/libMDF.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

namespace {

// Copies the rows of a child table from one parent to another with one INSERT ... SELECT.
void copiar(TOperacaoFiscal& op, const QString& tabela, const QString& pai, const QString& colunas, int de,
            int para) {
    TSQLQuery& q =
        op.sql(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + pai + QStringLiteral(", ") +
               colunas + QStringLiteral(") SELECT :NOVO, ") + colunas + QStringLiteral(" FROM ") + tabela +
               QStringLiteral(" WHERE ") + pai + QStringLiteral(" = :ORIGEM ORDER BY ID"));
    p(q, "NOVO").SetAsInteger(para);
    p(q, "ORIGEM").SetAsInteger(de);
    q.ExecSQL();
}

} // namespace

void TClonagemMDFe::ClonarDocumentosDescarga(int idDescargaOrigem, int idDescargaNova) {
    executar(m, QStringLiteral("Erro ao inserir MDF_DESC_DOCS!\r"), [&](TOperacaoFiscal& op) {
        copiar(op, QStringLiteral("MDF_DESC_DOCS"), QStringLiteral("ID_DESCARGA"),
               QStringLiteral("MODELO, CHAVE"), idDescargaOrigem, idDescargaNova);
    });
}

bool TClonagemMDFe::Clonar() {
    // The copy carries the source's drivers: refused for any of them, before its number.
    const int origem = m.ID_MDF;
    if (const QString recusa =
            fiscal::DocumentoRecusadoPeloLeiaute(58, Config->CNPJEmissor(), PartesDoMDFeGuardado(m));
        !recusa.isEmpty())
        throw Exception(recusa);
    int numero = 0;
    try {
        // The outer operation commits once; each step raises its own message.
        executar(m, QString(), [&](TOperacaoFiscal&) {
            const int novo = executar(m, QStringLiteral("Erro ao clonar MDF!\r"), [&](TOperacaoFiscal& op) {
                numero = Config->ReservarNumero(TDocumentoNumerado::MDFe);
                TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO MDF (CHAVE, TPEMIT, SERIE, NMDF, "
                                                     "DHEMI, DHINIVIAGEM, UFINI, UFFIM, RNTRC, CIOT, "
                                                     "VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM, VEIC_TARA, "
                                                     "VEIC_CAP_KG, VEIC_CAP_M3, VEIC_TPROD, "
                                                     "VEIC_TPCAR, VEIC_UF, CUNID, QCARGA, VCARGA, CSTAT, "
                                                     "NPROT, XMOTIVO, INFCPL, INFADFISCO) "
                                                     "SELECT NULL, TPEMIT, :SERIE, :NMDF, :DHEMI, "
                                                     "DHINIVIAGEM, UFINI, UFFIM, RNTRC, CIOT, VEIC_CINT, "
                                                     "VEIC_PLACA, VEIC_RENAVAM, VEIC_TARA, VEIC_CAP_KG, "
                                                     "VEIC_CAP_M3, VEIC_TPROD, VEIC_TPCAR, "
                                                     "VEIC_UF, CUNID, QCARGA, VCARGA, 0, '', '', INFCPL, "
                                                     "INFADFISCO FROM MDF WHERE ID = :ID "
                                                     "RETURNING ID"));
                p(q, "SERIE").SetAsInteger(Config->SerieMDF());
                p(q, "NMDF").SetAsInteger(numero);
                p(q, "DHEMI").SetAsDateTime(QDateTimeToDateTime(Relogio::atual().agora()));
                p(q, "ID").SetAsInteger(origem);
                q.Open();
                // RETURNING gives one empty row when nothing was copied.
                if (q.IsEmpty() || c(q, "ID").IsNull())
                    throw EDatabaseError(QStringLiteral("MDF não encontrado."));
                return c(q, "ID").AsInteger();
            });
            auto filha = [&](const char* tabela, const char* colunas) {
                executar(m, QStringLiteral("Erro ao inserir %1!\r").arg(QLatin1String(tabela)),
                         [&](TOperacaoFiscal& op) {
                             copiar(op, QLatin1String(tabela), QStringLiteral("ID_MDF"),
                                    QLatin1String(colunas), origem, novo);
                         });
            };
            filha("MDF_CARREGA", "CMUNCARREGA, XMUNCARREGA");
            filha("MDF_CONDUTORES", "XNOME, CPF, EMAIL");
            // Each unloading place takes its documents along, linked to the new row.
            TMemDataset descargas;
            m.ID_MDF = origem;
            m.listar(descargas, QStringLiteral("SELECT ID FROM MDF_DESCARGAS WHERE ID_MDF = :ID ORDER BY ID"),
                     QStringLiteral("Erro ao carregar MDF_DESCARGAS!\r"), origem);
            for (descargas.First(); !descargas.Eof(); descargas.Next()) {
                const int de = descargas.FieldByName(QStringLiteral("ID")).AsInteger();
                const int nova = m.inserir(
                    QStringLiteral("Erro ao inserir MDF_DESCARGAS!\r"),
                    QStringLiteral(
                        "INSERT INTO MDF_DESCARGAS (ID_MDF, CMUNDESCARGA, XMUNDESCARGA) SELECT :NOVO, "
                        "CMUNDESCARGA, XMUNDESCARGA FROM MDF_DESCARGAS WHERE ID = :ORIGEM"),
                    [&](TSQLQuery& q) {
                        p(q, "NOVO").SetAsInteger(novo);
                        p(q, "ORIGEM").SetAsInteger(de);
                    });
                m.ClonarDocumentosDescarga(de, nova);
            }
            filha("MDF_PERCURSOS", "UFPER");
            filha("MDF_REBOQUES", "CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, TPCAR, UF");
            m.ID_MDF = novo;
        });
    } catch (...) {
        m.ID_MDF = origem;
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::MDFe, numero);
        throw;
    }
    return true;
}

} // namespace transporte
