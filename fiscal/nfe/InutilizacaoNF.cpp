// Voiding the number of a refused note at the tax authority.
#include "fiscal/nfe/InutilizacaoNF.h"

#include "app/config/libConfig.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeInutilizacao.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

void fiscal::TInutilizacaoNF::InutilizarNumeracao() {
    int serie = 0, numero = 0;
    lerNumeracao(serie, numero);
    // A number issued offline is already in the buyer's hands: it is transmitted, never voided.
    if (faixaEmContingencia(m_f.Modelo, serie, numero, numero)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Não foi possível inutilizar a numeração!\rA faixa contém nota emitida em "
                           "contingência, que deve ser transmitida."));
        return;
    }
    nfe::TMcNFe mc;
    m_f.ConfigurarMc(mc);
    QString falha;
    try {
        mc.WebServices().InutilizaNFe(
            Config->CNPJEmissor(),
            QStringLiteral("Erro na autorização, a nota será re-transmitida com outra numeração."),
            Relogio::atual().agora().date().year(), m_f.Modelo, serie, numero, numero);
    } catch (const std::exception& e) {
        // A refusal raises too; the answer, when there is one, says what happened.
        falha = MensagemDe(e);
    }
    const nfe::TNFeInutilizacao& inut = *mc.WebServices().Inutilizacao;
    m_f.CSTAT = inut.cStat;
    m_f.NPROT = inut.Protocolo;
    m_f.XMOTIVO = inut.xMotivo;
    // Only a number the authority holds as voided is stored and frees the sale; anything else (no
    // answer, a refusal) leaves the note as it was, so it can be voided again or consulted.
    // A granted or repeated voiding that speaks of another request builds no processed voiding: the
    // service refused it, and so is it here.
    const bool deOutroPedido = (m_f.CSTAT == 102 || m_f.CSTAT == 563) && inut.XMLProcInut.isEmpty();
    if (deOutroPedido || (m_f.CSTAT != 102 && m_f.CSTAT != 206 && m_f.CSTAT != 563)) {
        const QString motivo = m_f.CSTAT != 0 && !deOutroPedido
                                   ? QStringLiteral("%1 - %2").arg(m_f.CSTAT).arg(m_f.XMOTIVO)
                                   : (falha.isEmpty() ? QStringLiteral("Falha na Transmissão") : falha);
        Dialogos::atual().MostrarAviso(QStringLiteral("Não foi possível inutilizar a numeração!\r") + motivo);
        return;
    }
    if (m_f.CSTAT == 563) {
        // Already asked before: the reason quotes the voiding's protocol inside its closing bracket.
        m_f.CSTAT = 102;
        m_f.NPROT = m_f.XMOTIVO.left(m_f.XMOTIVO.size() - 1).right(15);
        m_f.XMOTIVO = QStringLiteral("Numeração Inutilizada!");
    }
    gravarInutilizacao();
}

// TFiscal's members of this part.

void TFiscal::InutilizarNumeracao() {
    fiscal::TInutilizacaoNF(*this).InutilizarNumeracao();
}

bool TFiscal::faixaEmContingencia(int modelo, int serie, int inicio, int fim) {
    return fiscal::TInutilizacaoNF(*this).faixaEmContingencia(modelo, serie, inicio, fim);
}
