#pragma once
// The text engine under the receipt tag language: finds "<...>" tags, and replaces registered single
// tags, and block tags with their content, by what the owner's events answer. Texts are byte strings.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMcTag {
  public:
    const QByteArray& Nome() const { return m_nome; }
    // Trimmed, lower-cased (A to Z) and put between "<" and ">" when it is not yet.
    void SetNome(const QByteArray& valor);
    QString Ajuda;
    bool EhBloco = false;

  private:
    QByteArray m_nome;
};

class TMcTags {
  public:
    TMcTag* Nova();
    // First tag registered under that name (case ignored); nullptr when none.
    TMcTag* AcharTag(const QByteArray& nome) const;
    int Count() const { return static_cast<int>(m_itens.size()); }
    TMcTag* operator[](int i) const { return m_itens[static_cast<size_t>(i)].get(); }

  private:
    std::vector<std::unique_ptr<TMcTag>> m_itens;
};

// Lower-cases ASCII letters only.
QByteArray McMinusculasAscii(const QByteArray& s);

class TMcTagProcessor {
  public:
    using TraduzirTagEvento = std::function<void(const QByteArray& ATag, QByteArray& TagTraduzida)>;
    using TraduzirTagBlocoEvento = std::function<void(const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                                      QByteArray& BlocoTraduzido)>;
    using AdicionarComandoEvento = std::function<void(const QByteArray& ACmd)>;

    TMcTags& Tags() { return m_tags; }
    const TMcTags& Tags() const { return m_tags; }
    bool TraduzirTags = true;
    bool IgnorarTags = false;
    TraduzirTagEvento OnTraduzirTag;
    TraduzirTagBlocoEvento OnTraduzirTagBloco;
    AdicionarComandoEvento OnAdicionarComando;
    int NivelDecodificacao() const { return m_nivel; }
    // Bytes scanned for tags so far, over all nesting levels: the work done, which stays linear in the
    // text whatever tags it holds.
    qint64 BytesExaminados() const { return m_bytesExaminados; }

    void AdicionarTags(const QList<QByteArray>& ArrayTags, const QStringList& ArrayAjuda, bool EhBloco);
    QByteArray DecodificarTagsFormatacao(const QByteArray& ABinaryString);
    QByteArray TraduzirTag(const QByteArray& ATag);
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco);

  private:
    TMcTags m_tags;
    int m_nivel = 0;
    qint64 m_bytesExaminados = 0;
};
