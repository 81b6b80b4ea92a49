#include "registers/pessoas/libClientes.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/ApoioPessoas.h"

#include <cmath>

using namespace pessoas;

namespace {

const QString kColunas =
    QStringLiteral("INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, "
                   "COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, "
                   "NASCIMENTO, OBS, LIMITE, ESTADO_CIVIL");

QString textoData(TDateTime d) {
    return DataVazia(d) ? QString() : DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoLimite(Currency c) {
    return TextoEscaladoCompacto(c.raw(), 4);
}

TDateTime dataDe(const TField& f) {
    return f.IsNull() ? 0 : std::floor(f.AsDateTime());
}

} // namespace

void TCliente::SetIndIEDest(int valor) {
    if (valor == 1 || valor == 2 || valor == 9)
        m_indIEDest = valor;
}
void TCliente::SetCNPJ(const QString& v) {
    m_cnpj = CNPJCompacto(v);
}
void TCliente::SetCPF(const QString& v) {
    m_cpf = Digitos(v, 11);
}
void TCliente::SetIE(const QString& v) {
    m_ie = Digitos(v, 14);
}
void TCliente::SetRazao(const QString& v) {
    m_razao = AparaCorta(v, 60);
}
void TCliente::SetFantasia(const QString& v) {
    m_fantasia = AparaCorta(v, 60);
}
void TCliente::SetLogradouro(const QString& v) {
    m_logradouro = AparaCorta(v, 60);
}
void TCliente::SetNumero(const QString& v) {
    m_numero = AparaCorta(v, 60);
    if (m_numero.isEmpty())
        m_numero = QStringLiteral("S/N");
}
void TCliente::SetBairro(const QString& v) {
    m_bairro = AparaCorta(v, 60);
}
void TCliente::SetComplemento(const QString& v) {
    m_complemento = AparaCorta(v, 60);
}
void TCliente::SetMunicipio(const QString& v) {
    m_municipio = AparaCorta(v, 60);
}
void TCliente::SetUF(const QString& v) {
    if (v.size() == 2)
        m_uf = v;
}
void TCliente::SetFone1(const QString& v) {
    m_fone1 = Digitos(v, 14);
}
void TCliente::SetFone2(const QString& v) {
    m_fone2 = Digitos(v, 14);
}
void TCliente::SetEmail(const QString& v) {
    m_email = AparaCorta(v, 60);
}
void TCliente::SetObs(const QString& v) {
    m_obs = AparaCorta(v, 1024);
}
void TCliente::SetLimite(Currency v) {
    if (v <= kLimiteMaximo)
        m_limite = v;
}
void TCliente::SetEstadoCivil(const QString& v) {
    m_estadoCivil = AparaCorta(v, 30);
}

void TCliente::Carregar() {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao carregar dados do cliente!"), TFimTransacao::Commit,
               [&] {
                   TSQLQuery& q = Preparar(QStringLiteral("SELECT ") + kColunas +
                                           QStringLiteral(", DATA_CADASTRO FROM CLIENTES WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
                   q.Open();
                   // A missing row reads as NULLs: the texts empty, the numbers and dates 0.
                   const bool tem = !q.Eof();
                   auto texto = [&](const char* c) {
                       return tem ? q.FieldByName(QLatin1String(c)).AsString() : QString();
                   };
                   auto inteiro = [&](const char* c) {
                       return tem ? q.FieldByName(QLatin1String(c)).AsInteger() : 0;
                   };
                   SetIndIEDest(inteiro("INDIEDEST"));
                   SetCNPJ(texto("CNPJ"));
                   SetCPF(texto("CPF"));
                   SetIE(texto("IE"));
                   SetRazao(texto("RAZAO"));
                   SetFantasia(texto("FANTASIA"));
                   SetLogradouro(texto("LOGRADOURO"));
                   SetNumero(texto("NUMERO"));
                   SetBairro(texto("BAIRRO"));
                   SetComplemento(texto("COMPLEMENTO"));
                   m_codMunic = inteiro("COD_MUNIC");
                   SetMunicipio(texto("MUNICIPIO"));
                   SetUF(texto("UF"));
                   SetCEP(texto("CEP"));
                   SetFone1(texto("TEL1"));
                   SetFone2(texto("TEL2"));
                   SetEmail(texto("EMAIL"));
                   m_nascimento = tem ? dataDe(q.FieldByName(QStringLiteral("NASCIMENTO"))) : 0;
                   SetObs(texto("OBS"));
                   m_limite = Currency();
                   if (tem)
                       SetLimite(q.FieldByName(QStringLiteral("LIMITE")).AsCurrency());
                   SetEstadoCivil(texto("ESTADO_CIVIL"));
                   m_dataCadastro = tem ? dataDe(q.FieldByName(QStringLiteral("DATA_CADASTRO"))) : 0;
               });
}

bool TCliente::Salvar() {
    QStringList antigos;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao salvar cliente!"), TFimTransacao::Commit, [&] {
        QString sql;
        if (m_acao == kAcaoInserir)
            sql = QStringLiteral("INSERT INTO CLIENTES (") + kColunas +
                  QStringLiteral(", ATIVO, DATA_CADASTRO) VALUES (:INDIEDEST, :CNPJ, :CPF, :IE, :RAZAO, "
                                 ":FANTASIA, :LOGRADOURO, :NUMERO, :BAIRRO, :COMPLEMENTO, :COD_MUNIC, "
                                 ":MUNICIPIO, :UF, :CEP, :TEL1, :TEL2, :EMAIL, :NASCIMENTO, :OBS, :LIMITE, "
                                 ":ESTADO_CIVIL, TRUE, CURRENT_DATE) RETURNING ID");
        else if (m_acao == kAcaoAlterar)
            sql = QStringLiteral(
                "UPDATE CLIENTES SET INDIEDEST = :INDIEDEST, CNPJ = :CNPJ, CPF = :CPF, IE = :IE, "
                "RAZAO = :RAZAO, FANTASIA = :FANTASIA, LOGRADOURO = :LOGRADOURO, NUMERO = :NUMERO, "
                "BAIRRO = :BAIRRO, COMPLEMENTO = :COMPLEMENTO, COD_MUNIC = :COD_MUNIC, MUNICIPIO = "
                ":MUNICIPIO, "
                "UF = :UF, CEP = :CEP, TEL1 = :TEL1, TEL2 = :TEL2, EMAIL = :EMAIL, NASCIMENTO = :NASCIMENTO, "
                "OBS = :OBS, LIMITE = :LIMITE, ESTADO_CIVIL = :ESTADO_CIVIL WHERE ID = :ID RETURNING "
                "OLD.INDIEDEST, OLD.CNPJ, OLD.CPF, OLD.IE, OLD.RAZAO, OLD.FANTASIA, OLD.LOGRADOURO, "
                "OLD.NUMERO, OLD.BAIRRO, OLD.COMPLEMENTO, OLD.COD_MUNIC, OLD.MUNICIPIO, OLD.UF, OLD.CEP, "
                "OLD.TEL1, OLD.TEL2, OLD.EMAIL, OLD.NASCIMENTO, OLD.OBS, OLD.LIMITE, OLD.ESTADO_CIVIL, "
                "OLD.ID");
        else
            throw Exception(QStringLiteral("Nenhum comando para a ação informada."));
        TSQLQuery& q = Preparar(sql);
        auto texto = [&](const char* p, const QString& v) { q.ParamByName(QLatin1String(p)).SetAsString(v); };
        auto documento = [&](const char* p, const QString& v) {
            if (v.isEmpty())
                q.ParamByName(QLatin1String(p)).Clear();
            else
                texto(p, v);
        };
        q.ParamByName(QStringLiteral("INDIEDEST")).SetAsInteger(m_indIEDest);
        documento("CNPJ", m_cnpj);
        documento("CPF", m_cpf);
        documento("IE", m_ie);
        texto("RAZAO", m_razao);
        texto("FANTASIA", m_fantasia);
        texto("LOGRADOURO", m_logradouro);
        texto("NUMERO", m_numero);
        texto("BAIRRO", m_bairro);
        texto("COMPLEMENTO", m_complemento);
        q.ParamByName(QStringLiteral("COD_MUNIC")).SetAsInteger(m_codMunic);
        texto("MUNICIPIO", m_municipio);
        texto("UF", m_uf);
        if (m_cep.isEmpty())
            q.ParamByName(QStringLiteral("CEP")).Clear();
        else
            q.ParamByName(QStringLiteral("CEP")).SetAsString(m_cep);
        texto("TEL1", m_fone1);
        texto("TEL2", m_fone2);
        texto("EMAIL", m_email);
        // No birth date stays no date.
        if (DataVazia(m_nascimento))
            q.ParamByName(QStringLiteral("NASCIMENTO")).Clear();
        else
            q.ParamByName(QStringLiteral("NASCIMENTO")).SetAsDate(m_nascimento);
        texto("OBS", m_obs);
        q.ParamByName(QStringLiteral("LIMITE")).SetAsCurrency(m_limite);
        texto("ESTADO_CIVIL", m_estadoCivil);
        if (m_acao == kAcaoAlterar)
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
        q.Open();
        // An update that meets no row answers with NULLs: no silent success.
        if (q.Eof() || q.Fields(q.FieldCount() - 1).IsNull())
            throw Exception(QStringLiteral("Cliente %1 não encontrado.").arg(m_id));
        if (m_acao == kAcaoInserir) {
            m_id = q.Fields(0).AsInteger();
            return;
        }
        for (int i = 0; i < q.FieldCount() - 1; ++i) {
            const TField& f = q.Fields(i);
            if (i == 17)
                antigos << textoData(dataDe(f));
            else if (i == 19)
                antigos << textoLimite(f.AsCurrency());
            else
                antigos << f.AsString();
        }
    });
    if (m_acao != kAcaoAlterar)
        return true;

    const QString ident =
        QStringLiteral("ID: ") + QString::number(m_id) + QStringLiteral(", ") + ObterDescricao(m_id, true);
    const QStringList novos = {QString::number(m_indIEDest),
                               m_cnpj,
                               m_cpf,
                               m_ie,
                               m_razao,
                               m_fantasia,
                               m_logradouro,
                               m_numero,
                               m_bairro,
                               m_complemento,
                               QString::number(m_codMunic),
                               m_municipio,
                               m_uf,
                               m_cep,
                               m_fone1,
                               m_fone2,
                               m_email,
                               textoData(m_nascimento),
                               m_obs,
                               textoLimite(m_limite),
                               m_estadoCivil};
    static const QStringList colunas = {
        QStringLiteral("INDIEDEST"),   QStringLiteral("CNPJ"),      QStringLiteral("CPF"),
        QStringLiteral("IE"),          QStringLiteral("RAZAO"),     QStringLiteral("FANTASIA"),
        QStringLiteral("LOGRADOURO"),  QStringLiteral("NUMERO"),    QStringLiteral("BAIRRO"),
        QStringLiteral("COMPLEMENTO"), QStringLiteral("COD_MUNIC"), QStringLiteral("MUNICIPIO"),
        QStringLiteral("UF"),          QStringLiteral("CEP"),       QStringLiteral("TEL1"),
        QStringLiteral("TEL2"),        QStringLiteral("EMAIL"),     QStringLiteral("NASCIMENTO"),
        QStringLiteral("OBS"),         QStringLiteral("LIMITE"),    QStringLiteral("ESTADO_CIVIL")};
    for (int i = 0; i < colunas.size(); ++i)
        dm().RegistrarAlteracao(ident, QStringLiteral("CLIENTES"), colunas[i], antigos.value(i), novos[i]);
    return true;
}

int TCliente::Buscar(TMemDataset& destino, const QString& texto, bool ativos) {
    return pessoas::Buscar(TTabela::Clientes, destino, texto, ativos,
                           QStringLiteral("Erro ao listar Clientes!"));
}

void TCliente::Listar(TMemDataset& destino) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar Clientes!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT ID, RAZAO, FANTASIA, CNPJ, CPF FROM CLIENTES ORDER BY RAZAO"));
        q.Open();
        CopiarConsulta(q, destino);
    });
}

void TCliente::ListarAniversariantes(TMemDataset& destino) {
    // The birthdays of this month and the next, whatever the year of birth; the age by the database's
    // year difference.
    const QDate hoje = Relogio::atual().agora().date();
    const QDate proximo = hoje.addMonths(1);
    EmOperacao(
        *dm().Transacao, QStringLiteral("Erro ao listar aniversáriantes!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q = Preparar(QStringLiteral(
                "SELECT RAZAO, NASCIMENTO, DATEDIFF(YEAR FROM NASCIMENTO TO CAST(:HOJE AS DATE)) AS IDADE "
                "FROM CLIENTES WHERE NASCIMENTO IS NOT NULL AND EXTRACT(MONTH FROM NASCIMENTO) IN (:INICIO, "
                ":FIM) "
                "ORDER BY CASE WHEN EXTRACT(MONTH FROM NASCIMENTO) = :INICIO THEN 0 ELSE 1 END, "
                "EXTRACT(DAY FROM NASCIMENTO), RAZAO"));
            q.ParamByName(QStringLiteral("HOJE")).SetAsDate(QDateToDateTime(hoje));
            q.ParamByName(QStringLiteral("INICIO")).SetAsInteger(hoje.month());
            q.ParamByName(QStringLiteral("FIM")).SetAsInteger(proximo.month());
            q.Open();
            CopiarConsulta(q, destino);
        });
}

void TCliente::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("CLIENTES"), id, ativo);
}

int TCliente::ClonarFornecedor(int idFornecedor) {
    bool achou = false;
    EmOperacao(
        // The read reports as the data module's lookups do.
        *dm().Transacao, QString(), TFimTransacao::Commit, [&] {
            TSQLQuery& q = Preparar(QStringLiteral(
                "SELECT INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, "
                "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, OBS FROM FORNECEDORES WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idFornecedor);
            TDataModulo::AbrirComando(q);
            if (q.Eof())
                return;
            achou = true;
            auto texto = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
            SetIndIEDest(q.FieldByName(QStringLiteral("INDIEDEST")).AsInteger());
            SetCNPJ(texto("CNPJ"));
            SetCPF(texto("CPF"));
            SetIE(texto("IE"));
            SetRazao(texto("RAZAO"));
            SetFantasia(texto("FANTASIA"));
            SetLogradouro(texto("LOGRADOURO"));
            SetNumero(texto("NUMERO"));
            SetBairro(texto("BAIRRO"));
            SetComplemento(texto("COMPLEMENTO"));
            m_codMunic = q.FieldByName(QStringLiteral("COD_MUNIC")).AsInteger();
            SetMunicipio(texto("MUNICIPIO"));
            SetUF(texto("UF"));
            SetCEP(texto("CEP"));
            SetFone1(texto("TEL1"));
            SetFone2(texto("TEL2"));
            SetEmail(texto("EMAIL"));
            SetObs(texto("OBS"));
        });
    // A supplier that is not there gives no empty client.
    if (!achou)
        return 0;
    m_acao = kAcaoInserir;
    Salvar();
    return m_id;
}

bool TCliente::Existe(const QString& campo, const QString& valor, int id, int modo) {
    return pessoas::Existe(TTabela::Clientes, campo, valor, id, modo);
}

void TCliente::SetCEP(const QString& v) {
    m_cep = util::CEPTexto(v);
}

QString TCliente::ObterUFPorCEP(const QString& cep) {
    return ObterPorCEP(TTabela::Clientes, QStringLiteral("UF"), cep,
                       QStringLiteral("Erro ao buscar UF por CEP!"));
}

QString TCliente::ObterMunicipioPorCEP(const QString& cep) {
    return ObterPorCEP(TTabela::Clientes, QStringLiteral("MUNICIPIO"), cep,
                       QStringLiteral("Erro ao buscar MUNICIPIO por CEP!"));
}

QString TCliente::ObterDescricao(int id, bool completa) {
    QString razao, cnpj, cpf, uf;
    // A failure reports as the data module's lookups do.
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT RAZAO, CNPJ, CPF, UF FROM CLIENTES WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        TDataModulo::AbrirComando(q);
        if (q.Eof())
            return;
        razao = q.Fields(0).AsString();
        cnpj = q.Fields(1).AsString().trimmed();
        cpf = q.Fields(2).AsString().trimmed();
        uf = q.Fields(3).AsString().trimmed();
    });
    QString r = razao;
    if (completa) {
        if (!cnpj.isEmpty())
            r += QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(cnpj);
        if (!cpf.isEmpty())
            r += QStringLiteral(", CPF: ") + TKdBase::FormatarCNPJ_CPF(cpf);
        if (!uf.isEmpty())
            r += QStringLiteral(", UF: ") + uf;
    }
    return r;
}

int TCliente::ObterIDPorDocumento(const QString& documento, const QString& ie) {
    return pessoas::ObterIDPorDocumento(TTabela::Clientes, documento, ie);
}

namespace pessoas {

QString DescricaoCliente(int idCliente) {
    return idCliente > 0 ? TCliente().ObterDescricao(idCliente, true).trimmed() : QString();
}

QString LegendaCliente(int& idCliente) {
    const QString d = DescricaoCliente(idCliente);
    if (d.isEmpty()) {
        idCliente = 0;
        return QStringLiteral("Todos Clientes");
    }
    return QStringLiteral("Cliente Nº: ") + QString::number(idCliente) + QStringLiteral(" - ") + d;
}

} // namespace pessoas
