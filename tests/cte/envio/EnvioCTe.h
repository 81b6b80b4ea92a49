#pragma once
// A CT-e component against the fake authority with documents ready to send: the complete CT-e and CT-e OS
// of the writer tests, in homologation, files saved under a temporary folder.
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/cte/services/ComponenteNaAutoridade.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QDir>
#include <QFile>

namespace ctetestes {

inline const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

inline QString schemaCTe(const char* nome) {
    return testsupport::schemasDir() + QStringLiteral("/cte/") + QString::fromLatin1(nome);
}

inline QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A copy kept for the independent tools under test-artifacts/<tipo>/.
inline QString artefato(const QString& tipo, const QString& nome, const QString& texto) {
    const QString caminho = testsupport::artifactsDir(tipo) + u'/' + nome;
    testsupport::writeFile(caminho, texto.toUtf8());
    return caminho;
}

class EnvioNaAutoridade : public ComponenteNaAutoridade {
  protected:
    void SetUp() override {
        ComponenteNaAutoridade::SetUp();
        Config().Arquivos().SetSalvar(true);
        Config().Arquivos().SetSalvarEvento(true);
        Config().Arquivos().SetPathCTe(m_pasta.path() + QStringLiteral("/CTe"));
        Config().Arquivos().SetPathEvento(m_pasta.path() + QStringLiteral("/Evento"));
    }

    cte::Conhecimento& novo(void (*preencher)(cte::TCTe&), int nCT = 1234) {
        cte::Conhecimento& d = m_cte.Conhecimentos().Add();
        preencher(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        d.CTe().ide.nCT = nCT;
        return d;
    }

    // An authorised CT-e (57) in the component: its key.
    QString autorizar() {
        cte::Conhecimento& d = novo(documentoscte::preencherCTe);
        m_cte.Enviar(QStringLiteral("1"), false, true);
        return d.NumID();
    }
};

} // namespace ctetestes
