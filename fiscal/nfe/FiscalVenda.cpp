// The least the sale finishing window needs of the NF-e engine: building (and issuing) the note of a
// stored sale. The engine plugs in through MotorNFdaVenda; without it the sale stays stored and the
// operator is told that no note was made.
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"

bool TFiscal::CriarNFdaVenda(bool emitir) {
    ID_NF = 0;
    const QString erro = QStringLiteral("Erro ao Criar NF modelo ") + QString::number(Modelo);
    if (!MotorNFdaVenda) {
        Dialogos::atual().MostrarAviso(erro + QStringLiteral("\rEmissão fiscal não disponível."));
        return false;
    }
    try {
        if (MotorNFdaVenda(*this, emitir))
            return true;
    } catch (const std::exception& e) {
        Dialogos::atual().MostrarAviso(erro + QStringLiteral("\r") + MensagemDe(e));
        ID_NF = 0;
        return false;
    }
    if (ID_NF == 0)
        Dialogos::atual().MostrarAviso(erro);
    return false;
}
