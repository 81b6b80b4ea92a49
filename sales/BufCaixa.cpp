#include "sales/BufCaixa.h"

#include "platform/core/Excecao.h"
#include "sales/RegrasCaixa.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

// The file starts with this mark and a version, so a foreign or older file is refused, not misread.
constexpr quint32 kMarca = 0x4D434258; // "MCBX"
// Version 2 adds the sale being stored; version 1 files are still read.
constexpr quint16 kVersao = 2;

// The first characters (code points) of a text; a surrogate pair is never split.
QString cortar(const QString& texto, int caracteres) {
    qsizetype i = 0;
    for (int n = 0; i < texto.size() && n < caracteres; ++n)
        i += (texto[i].isHighSurrogate() && i + 1 < texto.size()) ? 2 : 1;
    return texto.left(i);
}

TValorSQL inteiro(int v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Inteiro;
    r.inteiro = v;
    return r;
}

TValorSQL texto(const QString& v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Texto;
    r.texto = v;
    return r;
}

TValorSQL dinheiro(Currency v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Inteiro;
    r.inteiro = v.raw();
    r.escala = 4;
    return r;
}

} // namespace

TBufCaixa::TBufCaixa(QObject* pai) : TMemDataset(pai) {}

void TBufCaixa::definirCampos() {
    using T = TValorSQL::Tipo;
    DefinirCampos(std::vector<TFieldDef>{{QStringLiteral("ID"), T::Inteiro, 0},
                                         {QStringLiteral("ID_PRODUTO"), T::Inteiro, 0},
                                         {QStringLiteral("CODIGO"), T::Texto, kTamanhoCodigo},
                                         {QStringLiteral("XPROD"), T::Texto, kTamanhoDescricao},
                                         {QStringLiteral("QTD"), T::Inteiro, 0},
                                         {QStringLiteral("VALOR"), T::Inteiro, 0},
                                         {QStringLiteral("DESCONTO"), T::Inteiro, 0},
                                         {QStringLiteral("TOTAL"), T::Inteiro, 0}});
}

void TBufCaixa::Open() {
    if (m_ativo)
        return;
    if (FieldCount() == 0)
        definirCampos();
    m_ativo = true;
}

void TBufCaixa::Close() {
    Clear();
    m_ativo = false;
}

void TBufCaixa::Adicionar(const TItemCaixa& item) {
    if (!m_ativo)
        throw Exception(QStringLiteral("Operação não permitida com a tabela fechada!"));
    AdicionarRegistro({inteiro(item.ID), inteiro(item.ID_PRODUTO), texto(cortar(item.CODIGO, kTamanhoCodigo)),
                       texto(cortar(item.XPROD, kTamanhoDescricao)), dinheiro(item.QTD), dinheiro(item.VALOR),
                       dinheiro(item.DESCONTO),
                       dinheiro(caixa::TotalLinha(item.VALOR, item.QTD, item.DESCONTO))});
}

TItemCaixa TBufCaixa::Atual() const {
    TItemCaixa i;
    i.ID = FieldByName(QStringLiteral("ID")).AsInteger();
    i.ID_PRODUTO = FieldByName(QStringLiteral("ID_PRODUTO")).AsInteger();
    i.CODIGO = FieldByName(QStringLiteral("CODIGO")).AsString();
    i.XPROD = FieldByName(QStringLiteral("XPROD")).AsString();
    i.QTD = FieldByName(QStringLiteral("QTD")).AsCurrency();
    i.VALOR = FieldByName(QStringLiteral("VALOR")).AsCurrency();
    i.DESCONTO = FieldByName(QStringLiteral("DESCONTO")).AsCurrency();
    i.TOTAL = FieldByName(QStringLiteral("TOTAL")).AsCurrency();
    return i;
}

void TBufCaixa::Alterar(const TItemCaixa& item) {
    SetValor(QStringLiteral("ID"), inteiro(item.ID));
    SetValor(QStringLiteral("ID_PRODUTO"), inteiro(item.ID_PRODUTO));
    SetValor(QStringLiteral("CODIGO"), texto(cortar(item.CODIGO, kTamanhoCodigo)));
    SetValor(QStringLiteral("XPROD"), texto(cortar(item.XPROD, kTamanhoDescricao)));
    SetValor(QStringLiteral("QTD"), dinheiro(item.QTD));
    SetValor(QStringLiteral("VALOR"), dinheiro(item.VALOR));
    SetValor(QStringLiteral("DESCONTO"), dinheiro(item.DESCONTO));
    SetValor(QStringLiteral("TOTAL"), dinheiro(caixa::TotalLinha(item.VALOR, item.QTD, item.DESCONTO)));
}

void TBufCaixa::SalvarArquivo(const QString& arquivo) const {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(f.errorString());
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    s << kMarca << kVersao << qint32(m_vendaPendente) << qint32(RecordCount());
    for (int linha = 0; linha < RecordCount(); ++linha) {
        s << qint32(Valor(linha, 0).inteiro) << qint32(Valor(linha, 1).inteiro) << Valor(linha, 2).texto
          << Valor(linha, 3).texto;
        for (int c = 4; c < 8; ++c)
            s << qint64(Valor(linha, c).inteiro);
    }
    if (s.status() != QDataStream::Ok || !f.commit())
        throw Exception(f.errorString());
}

bool TBufCaixa::CarregarArquivo(const QString& arquivo) {
    definirCampos();
    m_ativo = true;
    m_vendaPendente = 0;
    QFile f(arquivo);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(f.errorString());
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 marca = 0;
    quint16 versao = 0;
    qint32 n = 0, pendente = 0;
    s >> marca >> versao;
    if (versao >= 2)
        s >> pendente;
    s >> n;
    if (marca != kMarca || versao < 1 || versao > kVersao || n < 0)
        throw Exception(QStringLiteral("Arquivo de itens do caixa inválido: ") + arquivo);
    // Read whole before any line is shown: a damaged file leaves the sale empty, never half-read.
    std::vector<TItemCaixa> itens;
    for (qint32 i = 0; i < n; ++i) {
        TItemCaixa item;
        qint32 id = 0, idProduto = 0;
        qint64 v[4] = {};
        s >> id >> idProduto >> item.CODIGO >> item.XPROD >> v[0] >> v[1] >> v[2] >> v[3];
        if (s.status() != QDataStream::Ok)
            throw Exception(QStringLiteral("Arquivo de itens do caixa inválido: ") + arquivo);
        item.ID = id;
        item.ID_PRODUTO = idProduto;
        item.QTD = Currency::fromRaw(v[0]);
        item.VALOR = Currency::fromRaw(v[1]);
        item.DESCONTO = Currency::fromRaw(v[2]);
        item.TOTAL = Currency::fromRaw(v[3]);
        itens.push_back(item);
    }
    m_vendaPendente = pendente;
    for (const TItemCaixa& item : itens)
        Adicionar(item);
    First();
    return true;
}
