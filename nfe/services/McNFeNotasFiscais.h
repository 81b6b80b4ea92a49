#pragma once
// The notes an NF-e component holds: each joins one TNFe with the XML texts that belong to it (as
// generated or loaded, as signed), its file name, the writer's alerts and the last validation errors.
// The list loads notes from files, streams and text (alone or inside "nfeProc"), signs, validates,
// names, saves and prints them; sending is the component's.
#include "nfe/model/McNFeClasses.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TMcNFe;
class TConfiguracoesNFe;

class NotaFiscal {
  public:
    explicit NotaFiscal(TMcNFe& owner);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe& NFe() { return *m_nfe; }
    const TNFe& NFe() const { return *m_nfe; }

    // Signs infNFe with the component's certificate; an NFC-e then gains its QR code (and, from 4.00,
    // the consultation address) and is written again so the signed text carries them.
    void Assinar();
    // Validates the signed text (or the unsigned one) against the note's schema; raises on failure.
    void Validar();
    bool LerXML(const QString& xml);
    QString MontarXml();
    bool SalvarXml(const QString& nomeArquivo = {}, const QString& pasta = {});
    // The digits of the key + "-nfe.xml" in the note's folder, unless a name or folder is given.
    QString NomeArquivoCompleto(QString nomeArquivo = {}, QString pasta = {}) const;
    void ImprimirNota();

    QString XMLOriginal() const { return m_xmlOriginal; }
    void SetXMLOriginal(const QString& xml);
    // Signs first when the note is unsigned.
    QString XMLAssinado();
    // The signed text as it stands, without signing.
    QString XMLAssinadoAtual() const { return m_xmlAssinado; }
    QString NomeArq;
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }

    bool Confirmada() const;
    bool Processada() const;
    int cStat() const { return m_nfe->procNFe.cStat; }
    QString xMotivo() const { return m_nfe->procNFe.xMotivo; }
    // The 44 digits of infNFe.Id.
    QString NumID() const;

  private:
    TConfiguracoesNFe& configuracoes() const;
    void iniciarNFe();
    // The note's fields that the services and the list use, read from a received text.
    void lerCampos(const QByteArray& xml);

    TMcNFe& m_owner;
    std::unique_ptr<TNFe> m_nfe;
    QString m_xmlOriginal;
    QString m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
};

class TNotasFiscais {
  public:
    explicit TNotasFiscais(TMcNFe& owner) : m_owner(owner) {}
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    NotaFiscal& Add();
    int Count() const { return int(m_itens.size()); }
    NotaFiscal& Items(int i) const { return *m_itens.at(size_t(i)); }
    NotaFiscal& operator[](int i) const { return Items(i); }
    void Clear() { m_itens.clear(); }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

    void AssinarTodas();
    void ValidarTodas();
    void ImprimirTodas();
    void ImprimirTodasPDF();
    bool CarregarDeArquivo(const QString& nomeArquivo, bool regenerar = false);
    bool CarregarDeStream(QIODevice& stream, bool regenerar = false);
    bool CarregarDeString(QString texto, bool regenerar = false);
    bool SalvarXmlTodas(const QString& caminho = {});

  private:
    TMcNFe& m_owner;
    std::vector<std::unique_ptr<NotaFiscal>> m_itens;
};
