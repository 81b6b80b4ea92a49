// Voiding the number of a refused note at the tax authority.
#include "app/config/libConfig.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

void TFiscal::InutilizarNumeracao() {
    int serie = 0, numero = 0;
    lerNumeracao(serie, numero);
    // A number issued offline is already in the buyer's hands: it is transmitted, never voided.
    if (faixaEmContingencia(Modelo, serie, numero, numero)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Não foi possível inutilizar a numeração!\rA faixa contém nota emitida em "
                           "contingência, que deve ser transmitida."));
        return;
    }
    nfe::TMcNFe mc;
    ConfigurarMc(mc);
    QString falha;
    try {
        mc.WebServices().InutilizaNFe(
            Config->CNPJEmissor(),
            QStringLiteral("Erro na autorização, a nota será re-transmitida com outra numeração."),
            Relogio::atual().agora().date().year(), Modelo, serie, numero, numero);
    } catch (const std::exception& e) {
        // A refusal raises too; the answer, when there is one, says what happened.
        falha = MensagemDe(e);
    }
    const nfe::TNFeInutilizacao& inut = *mc.WebServices().Inutilizacao;
    CSTAT = inut.cStat;
    NPROT = inut.Protocolo;
    XMOTIVO = inut.xMotivo;
    // Only a number the authority holds as voided is stored and frees the sale; anything else (no
    // answer, a refusal) leaves the note as it was, so it can be voided again or consulted.
    if (CSTAT != 102 && CSTAT != 206 && CSTAT != 563) {
        const QString motivo = CSTAT != 0
                                   ? QStringLiteral("%1 - %2").arg(CSTAT).arg(XMOTIVO)
                                   : (falha.isEmpty() ? QStringLiteral("Falha na Transmissão") : falha);
        Dialogos::atual().MostrarAviso(QStringLiteral("Não foi possível inutilizar a numeração!\r") + motivo);
        return;
    }
    if (CSTAT == 563) {
        // Already asked before: the reason quotes the voiding's protocol inside its closing bracket.
        CSTAT = 102;
        NPROT = XMOTIVO.left(XMOTIVO.size() - 1).right(15);
        XMOTIVO = QStringLiteral("Numeração Inutilizada!");
    }
    gravarInutilizacao();
}
