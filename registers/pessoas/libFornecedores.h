#pragma once
// One supplier of FORNECEDORES held in memory, the twin of TCliente on its own table: no birth date,
// limit, marital status or registration date; the neighbourhood is kept as given and the observation is
// trimmed but not cut, so an over-long one fails at the save with the database's message.
#include <QString>

class TMemDataset;

class TFornecedor {
  public:
    static constexpr int kAcaoInserir = 1;
    static constexpr int kAcaoAlterar = 3;

    int Acao() const { return m_acao; }
    void SetAcao(int acao) { m_acao = acao; }
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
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
    const QString& Numero() const { return m_numero; }
    void SetNumero(const QString& v);
    const QString& Bairro() const { return m_bairro; }
    void SetBairro(const QString& v) { m_bairro = v; }
    const QString& Complemento() const { return m_complemento; }
    void SetComplemento(const QString& v);
    int CodMunic() const { return m_codMunic; }
    void SetCodMunic(int v) { m_codMunic = v; }
    const QString& Municipio() const { return m_municipio; }
    void SetMunicipio(const QString& v) { m_municipio = v; }
    const QString& UF() const { return m_uf; }
    void SetUF(const QString& v);
    // Eight digits of text ("01001000"), empty when none.
    const QString& CEP() const { return m_cep; }
    void SetCEP(const QString& v);
    const QString& Fone1() const { return m_fone1; }
    void SetFone1(const QString& v);
    const QString& Fone2() const { return m_fone2; }
    void SetFone2(const QString& v);
    const QString& Email() const { return m_email; }
    void SetEmail(const QString& v);
    const QString& Obs() const { return m_obs; }
    void SetObs(const QString& v);

    void Carregar();
    // A failure rolls back and raises "Erro ao salvar Fornecedor!" with the cause.
    bool Salvar();
    int Buscar(TMemDataset& destino, const QString& texto, bool ativos);
    void AtivarDesativar(int id, bool ativo);
    bool Existe(const QString& campo, const QString& valor, int id, int modo);
    QString ObterUFPorCEP(const QString& cep);
    QString ObterMunicipioPorCEP(const QString& cep);
    int ObterIDPorDocumento(const QString& documento, const QString& ie);

  private:
    int m_acao = 0;
    int m_id = 0;
    int m_indIEDest = 0;
    QString m_cnpj, m_cpf, m_ie, m_razao, m_fantasia, m_logradouro, m_numero, m_bairro, m_complemento;
    int m_codMunic = 0;
    QString m_municipio, m_uf;
    QString m_cep;
    QString m_fone1, m_fone2, m_email, m_obs;
};
