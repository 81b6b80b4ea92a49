#pragma once
// A section of a report: its bands, the records it walks through, its groups and its sub-details.
// The report is the main section; a sub-detail is a section printed inside its parent, after the
// parent's detail bands of each record (in the order bands and sub-details were added).
//
// Records come from a FonteDados (one per row), or from aoLerRegistro (called with 1, 2, 3 ... until
// it answers false; the callback moves the layout's own cursor), or else there is exactly one record.
#include "platform/report/Banda.h"
#include "platform/report/FonteDados.h"

#include <QFont>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace relatorio {

class Relatorio;
class SubDetalhe;
class Secao;

// A group breaks when its key changes between consecutive records; groups added first are the
// outer ones. Its header bands print before the group's first record, its footers after its last.
class Grupo {
  public:
    Grupo(Secao* secao, const QString& nome);

    const QString& nome() const { return m_nome; }
    void setCampo(const QString& campo) { m_campo = campo; }
    void setChave(std::function<QVariant()> chave) { m_chave = std::move(chave); }
    QVariant chave() const;

    Banda* adicionarCabecalho(double altura, const QString& nome = {});
    Banda* adicionarRodape(double altura, const QString& nome = {});
    const std::vector<std::unique_ptr<Banda>>& cabecalhos() const { return m_cabecalhos; }
    const std::vector<std::unique_ptr<Banda>>& rodapes() const { return m_rodapes; }
    Secao* secao() const { return m_secao; }

  private:
    Secao* m_secao;
    QString m_nome;
    QString m_campo;
    std::function<QVariant()> m_chave;
    std::vector<std::unique_ptr<Banda>> m_cabecalhos;
    std::vector<std::unique_ptr<Banda>> m_rodapes;
};

class Secao {
  public:
    using EventoAntes = std::function<void(Secao&, bool& imprimir)>;
    using EventoDepois = std::function<void(Secao&)>;
    using EventoRegistro = std::function<bool(int registro)>;

    Secao(const QString& nome, Secao* pai);
    virtual ~Secao();
    Secao(const Secao&) = delete;
    Secao& operator=(const Secao&) = delete;

    const QString& nome() const { return m_nome; }

    // Bands of kind CabecalhoGrupo/RodapeGrupo belong to groups: use Grupo to add them.
    Banda* adicionarBanda(TipoBanda tipo, double altura, const QString& nome = {});
    SubDetalhe* adicionarSubDetalhe(const QString& nome = {});
    Grupo* adicionarGrupo(const QString& campo, const QString& nome = {});
    Grupo* adicionarGrupo(std::function<QVariant()> chave, const QString& nome = {});

    const std::vector<std::unique_ptr<Banda>>& bandas() const { return m_bandas; }
    const std::vector<std::unique_ptr<Grupo>>& grupos() const { return m_grupos; }
    // Detail bands and sub-details in the order they print for each record.
    struct ItemCorpo {
        Banda* banda = nullptr;
        SubDetalhe* subDetalhe = nullptr;
    };
    const std::vector<ItemCorpo>& corpo() const { return m_corpo; }

    // A band or control by name, in this section, its groups and its sub-details.
    Banda* banda(const QString& nome) const;
    Controle* controle(const QString& nome) const;
    template <class T> T* controle(const QString& nome) const { return dynamic_cast<T*>(controle(nome)); }

    void setFonteDados(const FonteDados* dados) { m_dados = dados; }
    const FonteDados* fonteDados() const { return m_dados; }
    // Row of the data source being printed (0-based), and the record number (1-based) of any source.
    int linhaAtual() const { return m_linha; }
    int registroAtual() const { return m_registro; }
    // A field of the current row; invalid without a data source.
    QVariant valorCampo(const QString& campo) const;

    QFont fonte() const;
    void setFonte(const QFont& f) {
        m_fonte = f;
        m_fontePropria = true;
    }

    Secao* pai() const { return m_pai; }
    Relatorio* relatorio() const;

    // Data event: answers whether record n (from 1) exists, moving the layout's cursor to it.
    EventoRegistro aoLerRegistro;
    // Around a sub-detail's printing (once per record of its parent); the report itself uses
    // Relatorio::antesImprimirRelatorio / depoisImprimirRelatorio.
    EventoAntes antesImprimir;
    EventoDepois depoisImprimir;

    virtual void escalar(double fator);

  private:
    friend class Montador;

    QString m_nome;
    Secao* m_pai;
    std::vector<std::unique_ptr<Banda>> m_bandas;
    std::vector<std::unique_ptr<SubDetalhe>> m_subDetalhes;
    std::vector<std::unique_ptr<Grupo>> m_grupos;
    std::vector<ItemCorpo> m_corpo;
    const FonteDados* m_dados = nullptr;
    QFont m_fonte;
    bool m_fontePropria = false;
    int m_linha = -1;
    int m_registro = 0;
};

class SubDetalhe : public Secao {
  public:
    using Secao::Secao;
};

} // namespace relatorio
