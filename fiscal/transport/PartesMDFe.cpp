/*
 * Gathers the documents of the parties of an MDF-e into one list for the layout check. A built
 * manifest is walked group by group, while a stored one gives only its drivers, read from the
 * record's own query. Both lists end with the technician.
 */
#include "fiscal/transport/PartesMDFe.h"

#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/model/McMDFeClasses.h"
#include "platform/dataset/MemDataset.h"

namespace transporte {

using fiscal::TParteDocumento;

fiscal::TPartesDocumento PartesDoMDFe(const mdfe::TMDFe& doc) {
    fiscal::TPartesDocumento p;
    // Each insurance entry gives two parties, the one responsible and the insurer.
    for (const auto& s : doc.seg)
        p << std::pair{TParteDocumento::ResponsavelSeguro, s->CNPJCPF}
          << std::pair{TParteDocumento::Seguradora, s->CNPJ};
    for (const auto& c : doc.rodo.infANTT.infContratante)
        p.append({TParteDocumento::Contratante, c->CNPJCPF});
    p.append({TParteDocumento::Proprietario, doc.rodo.veicTracao.prop.CNPJCPF});
    // Trailers carry their own owner, apart from the towing vehicle's.
    for (const auto& r : doc.rodo.veicReboque)
        p.append({TParteDocumento::Proprietario, r->prop.CNPJCPF});
    for (const auto& c : doc.rodo.veicTracao.condutor)
        p.append({TParteDocumento::Condutor, c->CPF});
    for (const auto& a : doc.autXML)
        p.append({TParteDocumento::AutorizadoXML, a->CNPJCPF});
    p.append({TParteDocumento::RespTecnico, doc.infRespTec.CNPJ});
    return p;
}

fiscal::TPartesDocumento PartesDoMDFeGuardado(TMDF& m) {
    fiscal::TPartesDocumento p;
    TMemDataset condutores;
    m.ListarCondutores(condutores);
    // A manifest without drivers skips the loop and leaves the technician alone in the list.
    for (condutores.First(); !condutores.Eof(); condutores.Next())
        p.append({TParteDocumento::Condutor, condutores.FieldByName(QStringLiteral("CPF")).AsString()});
    p.append({TParteDocumento::RespTecnico, fiscal::CNPJRespTecnico()});
    return p;
}

} // namespace transporte
