#pragma once
// One client of CLIENTES held in memory, and the queries the client windows, the network-mode lookup and
// the other subsystems run against that table. Setters apply the column rules (documents and telephones
// keep their digits, texts are trimmed and cut to the column); empty documents are saved as NULL so that
// rows without a document never meet on the unique key.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class TMemDataset;

class TCliente {
  public:
    static constexpr int kAcaoInserir = 1;
    static constexpr int kAcaoAlterar = 3;
    // The highest credit limit taken.
    static constexpr Currency kLimiteMaximo = Currency(1000000);

    int Acao() const { return m_acao; }
    void SetAcao(int acao) { m_acao = acao; }
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    // 1, 2 or 9; any other value is ignored.
    int IndIEDest() const { return m_indIEDest; }
    void SetIndIEDest(int valor);
    const QString& CNPJ() const { return m_cnpj; }
    void SetCNPJ(const QString& v);
    const QString& CPF() const { return m_cpf; }
    void SetCPF(const QString& v);
    const QString& IE() const { return m_ie; }
    void SetIE(const QString& v);
    const QString& Razao() const { return m_razao; }
    void SetRazao(const QString& v);
    const QString& Fantasia() const { return m_fantasia; }
    void SetFantasia(const QString& v);
    const QString& Logradouro() const { return m_logradouro; }
    void SetLogradouro(const QString& v);
    // An empty number becomes "S/N".
    const QString& Numero() const { return m_numero; }
    void SetNumero(const QString& v);
    const QString& Bairro() const { return m_bairro; }
    void SetBairro(const QString& v);
    const QString& Complemento() const { return m_complemento; }
    void SetComplemento(const QString& v);
    int CodMunic() const { return m_codMunic; }
    void SetCodMunic(int v) { m_codMunic = v; }
    const QString& Municipio() const { return m_municipio; }
    void SetMunicipio(const QString& v);
    // Taken only with exactly two characters.
    const QString& UF() const { return m_uf; }
    void SetUF(const QString& v);
    // The eight digits as a number; 0 when there is none.
    // Eight digits of text ("01001000"), empty when none.
    const QString& CEP() const { return m_cep; }
    void SetCEP(const QString& v);
    const QString& Fone1() const { return m_fone1; }
    void SetFone1(const QString& v);
    const QString& Fone2() const { return m_fone2; }
    void SetFone2(const QString& v);
    const QString& Email() const { return m_email; }
    void SetEmail(const QString& v);
    // 0 is no date, saved as NULL.
    TDateTime Nascimento() const { return m_nascimento; }
    void SetNascimento(TDateTime v) { m_nascimento = v; }
    const QString& Obs() const { return m_obs; }
    void SetObs(const QString& v);
    // A limit above kLimiteMaximo is ignored.
    Currency Limite() const { return m_limite; }
    void SetLimite(Currency v);
    const QString& EstadoCivil() const { return m_estadoCivil; }
    void SetEstadoCivil(const QString& v);
    TDateTime DataCadatro() const { return m_dataCadastro; }
    void SetDataCadatro(TDateTime v) { m_dataCadastro = v; }

    // Loads the row of ID (a missing row empties the fields, keeping UF and IndIEDest).
    void Carregar();
    // Inserts (Acao 1, ID takes the new row's) or updates (Acao 3, one log line per changed column).
    // A failure rolls back and raises "Erro ao salvar cliente!" with the cause.
    bool Salvar();
    // ID, DOC, RAZAO, FANTASIA of the clients (active or not as asked) that match the text, by name.
    int Buscar(TMemDataset& destino, const QString& texto, bool ativos);
    // ID, RAZAO, FANTASIA, CNPJ, CPF of every client, by name.
    void Listar(TMemDataset& destino);
    // RAZAO, NASCIMENTO, IDADE of the clients whose birthday falls in this month or the next.
    void ListarAniversariantes(TMemDataset& destino);
    void AtivarDesativar(int id, bool ativo);
    // Copies the supplier into a new client and returns its ID (0 when the supplier does not exist).
    int ClonarFornecedor(int idFornecedor);
    // Duplicate check of CNPJ, CPF, IE, RAZAO or FANTASIA (modo 1/2: any row; 3: rows other than id).
    bool Existe(const QString& campo, const QString& valor, int id, int modo);
    QString ObterUFPorCEP(const QString& cep);
    QString ObterMunicipioPorCEP(const QString& cep);
    // The name, and with completa the formatted CNPJ, CPF and UF when present.
    QString ObterDescricao(int id, bool completa);
    int ObterIDPorDocumento(const QString& documento, const QString& ie);

  private:
    int m_acao = 0;
    int m_id = 0;
    int m_indIEDest = 0;
    QString m_cnpj, m_cpf, m_ie, m_razao, m_fantasia, m_logradouro, m_numero, m_bairro, m_complemento;
    int m_codMunic = 0;
    QString m_municipio, m_uf;
    QString m_cep;
    QString m_fone1, m_fone2, m_email;
    TDateTime m_nascimento = 0;
    QString m_obs;
    Currency m_limite;
    QString m_estadoCivil;
    TDateTime m_dataCadastro = 0;
};

namespace pessoas {
// The client's description with its documents (empty for no client or an unknown one).
QString DescricaoCliente(int idCliente);
// "Cliente Nº: id - description", or "Todos Clientes" with the id set to 0 when the client is unknown.
QString LegendaCliente(int& idCliente);
} // namespace pessoas
