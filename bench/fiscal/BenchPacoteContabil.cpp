// The accountant's monthly package of 5 000 NFC-e of about 10 KB each, on an embedded database with
// the program's schema and a clock whose pauses take no time: the notes written out as files, the CSV
// summary (every note read back) and the zip, each timed apart through the job's progress texts. There
// is no accountant's address, so the job ends after the zip, before the mail.
#include "app/base/KdBase.h"
#include "bench/support/BancoDoBench.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/util/ChaveAcesso.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// Also the divisor of the mean XML size and the item count of each round.
constexpr int kNotas = 5000;

// Real time, no pauses.
class RelogioSemPausa : public Relogio {
  public:
    // Returns at once, so a job that waits through the installed clock is measured without its
    // pauses. Nothing else of Relogio is overridden here.
    void esperar(int) override {}
};

// A consumer receipt of 14 items (about 10 KB of XML) with the given number.
QByteArray notaXml(int numero, QString& chave) {
    nfe::TNFe n;
    n.infNFe.versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.cNF = 10000000 + numero;
    n.Ide.natOp = QStringLiteral("VENDA PARA CONSUMIDOR FINAL");
    n.Ide.mod = 65;
    n.Ide.serie = 2;
    n.Ide.nNF = numero;
    // The day runs from 1 to 28 and so exists in any month: number 27 gives day 28, number 28
    // gives day 1. The row's DATA_EMISSAO uses the same formula, which keeps column and XML on the
    // same day.
    n.Ide.dEmi = CodificarDataHora(QDate(2026, 3, 1 + numero % 28), QTime(10, 0));
    n.Ide.cMunFG = 3550308;
    n.Ide.verProc = QStringLiteral("Mercanta 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("MERCADO TESTE LTDA");
    n.Emit.IE = QStringLiteral("110042490114");
    n.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n.Emit.EnderEmit.nro = QStringLiteral("100");
    n.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    n.Emit.EnderEmit.cMun = 3550308;
    n.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.EnderEmit.UF = QStringLiteral("SP");
    n.Emit.EnderEmit.CEP = QStringLiteral("01001000");
    for (int i = 0; i < 14; ++i) {
        nfe::TDetCollectionItem& it = *n.Det.New();
        nfe::TProd& p = it.Prod;
        p.nItem = i + 1;
        p.cProd = QString::number(i + 1);
        p.cEAN = p.cEANTrib = QStringLiteral("7891000053508");
        p.xProd = QStringLiteral("PRODUTO DE TESTE COM DESCRICAO %1").arg(i + 1);
        p.NCM = QStringLiteral("61091000");
        p.CFOP = QStringLiteral("5102");
        p.uCom = p.uTrib = QStringLiteral("UN");
        p.qCom = p.qTrib = Currency(1);
        p.vUnCom = p.vUnTrib = 10;
        p.vProd = Currency(10);
        it.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        it.Imposto.PIS.CST = TCSTPis::pis49;
        it.Imposto.COFINS.CST = TCSTCofins::cof49;
    }
    // 14 items of 10 each make 140; the totals are set by hand and must follow the loop above.
    n.Total.ICMSTot.vProd = n.Total.ICMSTot.vNF = Currency(140);
    nfe::TNFeXmlWriter w(n);
    w.GerarXml();
    // This function never sets infNFe.ID itself, so the key can be read only after GerarXml has
    // run.
    chave = util::ChaveDoId(n.infNFe.ID);
    return w.GetXml().toUtf8();
}

// Holds what the job reaches through globals: the clock and Base. Both point into this object, so
// it must outlive each run. Members are destroyed in reverse order, so base goes before the clock,
// and the database of the base class goes last.
struct Ambiente : BancoDoBench {
    RelogioSemPausa relogio;
    std::unique_ptr<TKdBase> base;
    qint64 bytes = 0;
    Ambiente() {
        Relogio::definir(&relogio);
        // A fixed offset set by hand, before any note is made, rather than one deduced from the
        // machine.
        TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
        TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
        base = std::make_unique<TKdBase>();
        Base = base.get();
        config->SetCNPJEmissor(QStringLiteral("11222333000181"));
        config->SetEmailContabilidade(QString());

        // One query serves all the rows: the SQL is set once and each round only gives new
        // parameter values. The single commit after the loop avoids 5000 separate ones.
        TSQLQuery q(dm->Conexao.get());
        q.SetSQL(QStringLiteral("INSERT INTO NF (CHAVE, MOD, SERIE, NNF, DATA_EMISSAO, CSTAT, XML) VALUES "
                                "(:CHAVE, 65, 2, :NNF, :DATA, :CSTAT, :XML)"));
        for (int i = 1; i <= kNotas; ++i) {
            QString chave;
            const QByteArray xml = notaXml(i, chave);
            bytes += xml.size();
            q.ParamByName(QStringLiteral("CHAVE")).SetAsString(chave);
            q.ParamByName(QStringLiteral("NNF")).SetAsInteger(i);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(QDateToDateTime(QDate(2026, 3, 1 + i % 28)));
            // Every fiftieth note gets status 101 (cancelled) and the others 100: 100 cancelled
            // and 4900 authorised among the 5000. The XML is made the same way for both.
            q.ParamByName(QStringLiteral("CSTAT")).SetAsInteger(i % 50 == 0 ? 101 : 100);
            q.ParamByName(QStringLiteral("XML")).SetAsBlob(xml);
            q.ExecSQL();
        }
        dm->Transacao->Commit();
    }
    // The globals are cleared in the destructor's body, while base and the clock still exist, so
    // neither is left pointing at a destroyed object.
    ~Ambiente() {
        Base = nullptr;
        Relogio::definir(nullptr);
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_PacoteContabil5000NFCe(benchmark::State& estado) {
    Ambiente& a = ambiente();
    // A date in March 2026, the month of all the rows stored above. If one moves to another month,
    // the other must follow.
    const TDateTime marco = QDateToDateTime(QDate(2026, 3, 15));
    double exportar = 0, csv = 0, zip = 0;
    QElapsedTimer t;
    QString fase;
    // Adds the seconds since t was last started to the phase that is open. With no phase open, or
    // with "fim", no branch matches and the time is counted nowhere.
    auto fechar = [&] {
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (fase == QLatin1String("export"))
            exportar += s;
        else if (fase == QLatin1String("csv"))
            csv += s;
        else if (fase == QLatin1String("zip"))
            zip += s;
        // With the phase cleared, a second call adds nothing, so the gap between one round's end
        // and the next round's first text is not counted.
        fase.clear();
    };
    // Each known text closes the running phase and opens its own. The export text may come many
    // times: slices of 2 s and 3 s simply add up to 5 s.
    a.base->OnProgressoTexto = [&](int, int, const QString& texto) {
        QString nova;
        if (texto.startsWith(QLatin1String("Exportando XMLs")))
            nova = QStringLiteral("export");
        else if (texto == QStringLiteral("Gerando Relatório..."))
            nova = QStringLiteral("csv");
        else if (texto == QLatin1String("Compactando Arquivos...") && fase != QLatin1String("zip"))
            nova = QStringLiteral("zip");
        else if (texto == QStringLiteral("Apagando Pasta temporária..."))
            nova = QStringLiteral("fim");
        // An unknown text, or a repeated zip text, leaves the current phase and its timer running.
        if (nova.isEmpty())
            return;
        fechar();
        fase = nova;
        t.start();
    };
    qint64 tamanhoZip = 0;
    for (auto _ : estado) {
        TFiscal f;
        f.EnvioXMLAuto = true;
        benchmark::DoNotOptimize(f.EnviarXMLsContabilidade(65, marco));
        // Closes the phase still open when the job returns. After the folder-removal text that is
        // "fim", which adds nothing; had the job ended earlier, the last phase would still be
        // counted.
        fechar();
        tamanhoZip = QFileInfo(TFiscal::ArquivoZipXML(65, marco)).size();
    }
    // The callback captures this function's locals by reference, while the environment is static
    // and outlives them, so it has to be removed before returning.
    a.base->OnProgressoTexto = nullptr;
    // The phase sums cover all the rounds, so dividing gives seconds per package: 8 s of export
    // over two rounds is reported as 4.
    const double n = double(estado.iterations());
    estado.counters["export_s"] = exportar / n;
    estado.counters["csv_s"] = csv / n;
    estado.counters["zip_s"] = zip / n;
    estado.counters["xml_medio_KB"] = double(a.bytes) / kNotas / 1024.0;
    estado.counters["zip_MB"] = double(tamanhoZip) / (1024.0 * 1024.0);
    estado.SetItemsProcessed(estado.iterations() * kNotas);
}
BENCHMARK(BM_PacoteContabil5000NFCe)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
