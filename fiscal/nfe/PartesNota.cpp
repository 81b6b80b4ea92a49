/*
 * Gathers the CNPJ or CPF of a note's parties into one TPartesNota, the form the layout check
 * takes. The parties come either from a built NF-e in memory or from a stored note, read through
 * one TFiscal load after load. The clone check starts from the purchase file's own parties, swaps
 * or drops those the new note will not share, and returns the check's text.
 */
#include "fiscal/nfe/PartesNota.h"

#include "app/config/libConfig.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"

namespace fiscal {

TPartesNota PartesDaNFe(const nfe::TNFe& nfe) {
    TPartesNota p;
    p.destinatario = nfe.Dest.CNPJCPF;
    p.retirada = nfe.Retirada.CNPJCPF;
    p.entrega = nfe.Entrega.CNPJCPF;
    p.intermediador = nfe.infIntermed.CNPJ;
    p.transportador = nfe.Transp.Transporta.CNPJCPF;
    for (const auto& a : nfe.autXML)
        p.autorizadosXML.append(a->CNPJCPF);
    for (const auto& r : nfe.Ide.NFref)
        if (!r->RefNFP.CNPJCPF.isEmpty())
            p.notasProdutor.append(r->RefNFP.CNPJCPF);
    p.respTecnico = nfe.infRespTec.CNPJ;
    return p;
}

TPartesNota PartesDaNotaGuardada(int idNF) {
    TPartesNota p;
    // One engine object serves every load, so the model, client and intermediary are taken from
    // the header before the first LimparDados.
    TFiscal f;
    f.ID_NF = idNF;
    f.CarregarNF();
    const bool nfe = f.Modelo == 55;
    p.destinatario = CNPJDoCliente(f.ID_Cliente);
    if (nfe && f.INDINTERMED == 1)
        p.intermediador = f.CNPJ_INTERMED();
    if (nfe) {
        for (uint8_t tipo : {uint8_t(0), uint8_t(1)}) {
            // Clear first, then set the key and type: CNPJCPF() must answer for this place, not
            // the one before. Type 0 is the delivery place, 1 the pickup.
            f.LimparDados();
            f.ID_NF = idNF;
            f.Tipo = tipo;
            if (f.CarregarEndereco() > 0)
                (tipo == 0 ? p.entrega : p.retirada) = f.CNPJCPF();
        }
        TMemDataset produtor;
        f.LimparDados();
        f.ID_NF = idNF;
        f.ListarNFProdutorReferenciadas(produtor);
        for (produtor.First(); !produtor.Eof(); produtor.Next())
            p.notasProdutor.append(produtor.FieldByName(QStringLiteral("CNPJCPF")).AsString().trimmed());
    }
    f.LimparDados();
    f.ID_NF = idNF;
    f.CarregarTransporte();
    p.transportador = f.CNPJCPF();
    return p;
}

QString CNPJDoCliente(int idCliente) {
    if (idCliente <= 0)
        return {};
    TCliente cliente;
    cliente.SetID(idCliente);
    cliente.Carregar();
    return cliente.CNPJ();
}

QString ClienteRecusadoPeloLeiaute(int modelo, int idCliente) {
    return ParteRecusadaPeloLeiaute(modelo, TParteDocumento::Destinatario, CNPJDoCliente(idCliente));
}

QString CloneDoArquivoRecusado(const nfe::TNFe& arquivo) {
    TPartesNota p = PartesDaNFe(arquivo);
    p.destinatario = arquivo.Emit.CNPJCPF;
    // A number left in a file that declares no intermediary must not block the clone.
    if (arquivo.Ide.indIntermed != nfe::TindIntermed::iiOperacaoComIntermediador)
        p.intermediador.clear();
    p.autorizadosXML.clear();
    p.respTecnico.reset();
    return NotaRecusadaPeloLeiaute(55, Config ? Config->CNPJEmissor() : QString(), p);
}

} // namespace fiscal
