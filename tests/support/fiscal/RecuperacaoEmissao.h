#pragma once
// One suite every document family runs against its fake authority: an issue interrupted (the answer lost
// after the authority authorised it, an answer 204 or 539 for a document the authority holds, the
// program stopped between signing and storing, or between the answer and storing), then "Transmitir"
// again from the list. Every document ends authorised with the document the authority holds (digest
// equal), its number authorised once under one key, and no file of another key of that number is left
// in the fiscal folder.
//
// A document the authority authorised whose answer was lost, then built again because the authority
// said it did not know it (217): the row ends with the authorised document, whole, not the rebuilt one.
//
// The family's fixture (the type parameter) gives: autoridade(), servicoEnvio(), servicoConsulta(),
// tagProtocolo() (the protocol element of a consultation answer), alterar(id) (a change of the record
// that changes the document built from it), chaveDoPedido(p),
// duplicidade(p, cStat) (the family's answer to a send with that status), novoDocumento() (a record
// ready to send), transmitir(id) (the list's "Transmitir" for the row's stored status), reenviar(id)
// (what the operator does next; usually transmitir), status(id), chave(id), xml(id), pastaArquivos(),
// mostrarRespostas() (the services' answers shown in boxes from then on, as in a shop that sees them),
// tabela() (the family's table) and
// caixas() (every box shown so far).
#include "fiscal/comum/CicloEmissao.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace testsupport::recuperacao {

// The part of a key that names a document's number: issuer, model, series and number.
inline QString numeroDaChave(const QString& chave) {
    return chave.mid(6, 28);
}

// The services' answers shown in boxes from now on, as a shop that sees them has it: the engine's hook
// on its component (`AjustarComponente`) turns them on after what it did so far.
template <class Componente> void MostrarRespostas(std::function<void(Componente&)>& ajustar) {
    ajustar = [antes = ajustar](Componente& mc) {
        if (antes)
            antes(mc);
        mc.Configuracoes().WebServices().SetVisualizar(true);
    };
}

struct Interrupcao {
    const char* nome;
    enum { RespostaPerdida, Duplicidade, MortoAoGuardarMontado, MortoAoGuardarResposta } tipo;
    int cStat = 0; // the duplicate's status
};

inline const Interrupcao kInterrupcoes[] = {
    {"RespostaPerdida", Interrupcao::RespostaPerdida},
    {"Resposta204", Interrupcao::Duplicidade, 204},
    {"Resposta539", Interrupcao::Duplicidade, 539},
    {"MortoEntreAssinarEGuardar", Interrupcao::MortoAoGuardarMontado},
    {"MortoEntreRespostaEGuardar", Interrupcao::MortoAoGuardarResposta},
};

template <class Familia> class RecuperacaoEmissao : public Familia {
  protected:
    void SetUp() override {
        Familia::SetUp();
        // An authority that keeps its word: a number it holds is answered as a duplicate, 204 for the
        // same key, 539 for another; a document it did not hold is authorised.
        this->autoridade().roteiro(this->servicoEnvio(), [this](const testsupport::sefaz::Pedido& p) {
            const QString chave = this->chaveDoPedido(p);
            if (m_duplicarProximo != 0) {
                const int cStat = m_duplicarProximo;
                m_duplicarProximo = 0;
                this->autoridade().padrao(p);
                return this->duplicidade(p, cStat);
            }
            const auto autorizadas = this->autoridade().livro().autorizadas();
            for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it)
                if (numeroDaChave(it.key().right(44)) == numeroDaChave(chave))
                    return this->duplicidade(p, it.key().right(44) == chave ? 204 : 539);
            return this->autoridade().padrao(p);
        });
    }
    void TearDown() override {
        fiscal::TCicloEmissao::AntesDeGuardar = nullptr;
        Familia::TearDown();
    }

    // The row interrupted as the case says; what the first "Transmitir" raised is the stop.
    void interromper(int id, const Interrupcao& caso) {
        int modoAlvo = -1;
        switch (caso.tipo) {
        case Interrupcao::RespostaPerdida:
            this->autoridade().perderResposta(this->servicoEnvio());
            break;
        case Interrupcao::Duplicidade:
            m_duplicarProximo = caso.cStat;
            break;
        case Interrupcao::MortoAoGuardarMontado:
            modoAlvo = fiscal::Montado;
            break;
        case Interrupcao::MortoAoGuardarResposta:
            modoAlvo = fiscal::Enviado;
            break;
        }
        bool parado = false;
        fiscal::TCicloEmissao::AntesDeGuardar = [&](int modo) {
            const bool alvo =
                modo == modoAlvo || (modoAlvo == fiscal::Montado && modo == fiscal::EmContingencia);
            if (alvo && !parado) {
                parado = true;
                throw std::runtime_error("processo encerrado");
            }
        };
        if (modoAlvo >= 0) {
            EXPECT_ANY_THROW(this->transmitir(id));
        } else {
            this->transmitir(id);
        }
        fiscal::TCicloEmissao::AntesDeGuardar = nullptr;
        if (modoAlvo >= 0) {
            EXPECT_TRUE(parado);
        }
    }

    // "Transmitir"; what a failed send raised is not what the tests that use it are about.
    void transmitirSemFalhar(int id) {
        try {
            this->transmitir(id);
        } catch (const std::exception&) {
        }
    }

    // The keys sent for the document's number since the request `desde`.
    QSet<QString> chavesEnviadas(int desde, const QString& numero) {
        QSet<QString> r;
        const auto pedidos = this->autoridade().pedidos(this->servicoEnvio());
        for (int i = desde; i < pedidos.size(); ++i)
            if (const QString c = this->chaveDoPedido(pedidos[i]); numeroDaChave(c) == numero)
                r << c;
        return r;
    }

    void conferirRecuperado(int id, int desde) {
        ASSERT_EQ(this->status(id), 100) << "row " << id;
        const QString chave = this->chave(id);
        ASSERT_EQ(chave.size(), 44);
        const QString numero = numeroDaChave(chave);
        // Authorised once, under this key, with the document the row holds.
        int autorizacoes = 0;
        QString noLivro;
        const auto autorizadas = this->autoridade().livro().autorizadas();
        for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it)
            if (numeroDaChave(it.key().right(44)) == numero) {
                ++autorizacoes;
                noLivro = it.key();
                EXPECT_EQ(it.key().right(44), chave);
            }
        EXPECT_EQ(autorizacoes, 1);
        const QString xml = QString::fromUtf8(this->xml(id));
        EXPECT_TRUE(xml.contains(QStringLiteral("<prot"))) << xml.left(200).toStdString();
        const QString digest =
            QRegularExpression(QStringLiteral("<DigestValue>([^<]*)</DigestValue>")).match(xml).captured(1);
        EXPECT_FALSE(digest.isEmpty());
        EXPECT_EQ(digest, this->autoridade().livro().digest(noLivro));
        // No other key of the number went out, and none lies in the fiscal folder.
        EXPECT_EQ(chavesEnviadas(desde, numero), QSet<QString>{chave});
        const QRegularExpression chaves(QStringLiteral("\\d{44}"));
        QDirIterator arquivos(this->pastaArquivos(), QDir::Files, QDirIterator::Subdirectories);
        while (arquivos.hasNext()) {
            const QString nome = QFileInfo(arquivos.next()).fileName();
            const QString c = chaves.match(nome).captured(0);
            if (!c.isEmpty() && numeroDaChave(c) == numero) {
                EXPECT_EQ(c, chave) << "stray file " << nome.toStdString();
            }
        }
    }

    // Every interruption on a document of its own, then the operator's next step.
    void recuperarCadaInterrupcao() {
        for (const Interrupcao& caso : kInterrupcoes) {
            SCOPED_TRACE(caso.nome);
            const int desde = int(this->autoridade().pedidos(this->servicoEnvio()).size());
            const int id = this->novoDocumento();
            ASSERT_GT(id, 0);
            interromper(id, caso);
            if (this->status(id) != 100)
                this->reenviar(id);
            conferirRecuperado(id, desde);
        }
    }

    // The first "Transmitir" authorised with its answer lost; the next consultation answered "unknown"
    // (a document still in processing, a lagging replica), so the next "Transmitir" builds it again and
    // sends that one, which the authority refuses as a duplicate of the first.
    // With `outraPerdida`, the answer to the document built again is lost too, and the operator presses
    // "Transmitir" once more.
    void reconstruirDepoisDeRespostaPerdida(bool outraPerdida) {
        using testsupport::sefaz::xml::SemElemento;
        using testsupport::sefaz::xml::TrocarTexto;
        const int desde = int(this->autoridade().pedidos(this->servicoEnvio()).size());
        const int id = this->novoDocumento();
        ASSERT_GT(id, 0);
        this->autoridade().perderResposta(this->servicoEnvio());
        this->transmitir(id);
        ASSERT_NE(this->status(id), 100);
        const QString primeira = this->chave(id);
        ASSERT_FALSE(chaveNoLivro(primeira).isEmpty()) << "the first send was not authorised";
        std::atomic<int> consultas{0};
        this->autoridade().reescrever(this->servicoConsulta(), [&](const testsupport::sefaz::Pedido&,
                                                                   const QByteArray& retorno) {
            if (consultas++ > 0)
                return retorno;
            QByteArray r = SemElemento(retorno, this->tagProtocolo());
            r = TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("217"));
            return TrocarTexto(r, QStringLiteral("xMotivo"),
                               QStringLiteral("Rejeição: Documento não consta na base de dados da SEFAZ"));
        });
        // The operator corrected the record meanwhile: the document built again is another text.
        this->alterar(id);
        if (outraPerdida)
            this->autoridade().perderResposta(this->servicoEnvio());
        const qsizetype reenvio = this->autoridade().pedidos(this->servicoEnvio()).size();
        this->transmitir(id);
        this->autoridade().reescrever(this->servicoConsulta(), {});
        // Consulted as unknown, then (its send refused as a duplicate) the first document consulted.
        EXPECT_GT(consultas.load(), outraPerdida ? 0 : 1);
        const QRegularExpression digestValue(QStringLiteral("<DigestValue>([^<]*)</DigestValue>"));
        const auto envios = this->autoridade().pedidos(this->servicoEnvio());
        ASSERT_GT(envios.size(), reenvio);
        EXPECT_NE(digestValue.match(QString::fromUtf8(envios[reenvio].dados)).captured(1),
                  this->autoridade().livro().digest(chaveNoLivro(primeira)))
            << "the document built again is the first one";
        if (outraPerdida) {
            EXPECT_NE(this->status(id), 100);
            this->transmitir(id);
        }
        // The rebuilt document went out; the row holds the first, authorised, with its protocol.
        EXPECT_EQ(this->chave(id), primeira);
        const QString numero = numeroDaChave(primeira);
        int autorizacoes = 0;
        const auto autorizadas = this->autoridade().livro().autorizadas();
        for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it)
            if (numeroDaChave(it.key().right(44)) == numero)
                ++autorizacoes;
        EXPECT_EQ(autorizacoes, 1);
        ASSERT_EQ(this->status(id), 100);
        const QString xml = QString::fromUtf8(this->xml(id));
        EXPECT_TRUE(xml.contains(QStringLiteral("<prot"))) << xml.left(200).toStdString();
        EXPECT_EQ(digestValue.match(xml).captured(1),
                  this->autoridade().livro().digest(chaveNoLivro(primeira)));
        EXPECT_GE(this->autoridade().pedidos(this->servicoEnvio()).size(), desde + 2);
    }

    // The book's key of a document (the book may keep it with its prefix).
    QString chaveNoLivro(const QString& chave) {
        const auto autorizadas = this->autoridade().livro().autorizadas();
        for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it)
            if (it.key().right(44) == chave)
                return it.key();
        return {};
    }

  private:
    int m_duplicarProximo = 0;
};

TYPED_TEST_SUITE_P(RecuperacaoEmissao);

TYPED_TEST_P(RecuperacaoEmissao, InterrompidaTerminaAutorizadaSemBifurcar) {
    this->recuperarCadaInterrupcao();
}

// A document built and kept unsent (its send got no answer) is consulted before it goes again. With the
// authority down that consultation gets no answer: nothing is sent, and the operator is told in a box
// that the document stayed pending. Once the authority is back it answers that it does not know the
// document (217); that answer decides for the program, so an operator who sees the services' answers is
// shown the send's, never a box saying the document "não consta na base de dados", read as a failure.
TYPED_TEST_P(RecuperacaoEmissao, ConsultaAntesDoEnvioSoAvisaQuandoNadaFoiEnviado) {
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    auto transmitir = [&] { this->transmitirSemFalhar(id); };
    this->autoridade().foraDoAr(true, {this->servicoEnvio()});
    transmitir();
    ASSERT_EQ(this->chave(id).size(), 44);
    ASSERT_NE(this->status(id), 100);

    this->autoridade().foraDoAr(true);
    const qsizetype envios = this->autoridade().pedidos(this->servicoEnvio()).size();
    qsizetype antes = this->caixas().size();
    transmitir();
    EXPECT_EQ(this->autoridade().pedidos(this->servicoEnvio()).size(), envios) << "sent unconsulted";
    const QStringList foraDoAr = this->caixas().mid(antes);
    ASSERT_EQ(foraDoAr.size(), 1) << foraDoAr.join(u'|').toStdString();
    EXPECT_TRUE(foraDoAr.first().contains(QStringLiteral(" não foi transmitid")))
        << foraDoAr.first().toStdString();
    EXPECT_TRUE(foraDoAr.first().contains(QStringLiteral("ficou pendente")))
        << foraDoAr.first().toStdString();

    this->autoridade().foraDoAr(false);
    this->mostrarRespostas();
    antes = this->caixas().size();
    transmitir();
    EXPECT_EQ(this->status(id), 100);
    const QStringList caixas = this->caixas().mid(antes);
    EXPECT_FALSE(caixas.filter(QStringLiteral("Status Código")).isEmpty()) << "the send's answer is shown";
    EXPECT_TRUE(caixas.filter(QStringLiteral("não consta na base de dados")).isEmpty())
        << caixas.join(u'|').toStdString();
}

// The authority down from the first "Transmitir": nothing reaches it, and the operator is told in a box.
// Once it is back, one "Transmitir" sends it: the authority answers the cycle's own consultation that it
// does not hold the document (217), which is why it is sent, not a rejection to show or to store.
TYPED_TEST_P(RecuperacaoEmissao, ForaDoArUmTransmitirEnviaQuandoVolta) {
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    auto transmitir = [&] { this->transmitirSemFalhar(id); };
    this->autoridade().foraDoAr(true);
    qsizetype antes = this->caixas().size();
    transmitir();
    EXPECT_GT(this->caixas().size(), antes) << "the operator was not told";
    EXPECT_NE(this->status(id), 100);
    EXPECT_NE(this->status(id), 217);

    this->autoridade().foraDoAr(false);
    this->mostrarRespostas();
    const qsizetype envios = this->autoridade().pedidos(this->servicoEnvio()).size();
    antes = this->caixas().size();
    transmitir();
    EXPECT_GT(this->autoridade().pedidos(this->servicoEnvio()).size(), envios) << "nothing sent";
    EXPECT_NE(this->status(id), 217);
    EXPECT_EQ(this->status(id), 100);
    const QStringList caixas = this->caixas().mid(antes);
    EXPECT_TRUE(caixas.filter(QStringLiteral("não consta na base de dados")).isEmpty())
        << caixas.join(u'|').toStdString();
    EXPECT_TRUE(caixas.filter(QRegularExpression(QStringLiteral("\\b217\\b"))).isEmpty())
        << caixas.join(u'|').toStdString();
}

// A document built and kept unsent whose consultation before the send is refused (a rejection of the
// consultation, not the document's situation: here 252, the environment): nothing is sent, the row keeps
// the status it had, never the refusal's, and the operator is told why. Once the consultation is answered
// again the document goes.
TYPED_TEST_P(RecuperacaoEmissao, ConsultaAntesDoEnvioRecusadaNaoViraOStatus) {
    using testsupport::sefaz::xml::SemElemento;
    using testsupport::sefaz::xml::TrocarTexto;
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    this->autoridade().foraDoAr(true, {this->servicoEnvio()});
    this->transmitirSemFalhar(id);
    this->autoridade().foraDoAr(false);
    ASSERT_EQ(this->chave(id).size(), 44);
    const int antes = this->status(id);
    ASSERT_NE(antes, 100);

    const QString motivo = QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento");
    this->autoridade().reescrever(this->servicoConsulta(),
                                  [&](const testsupport::sefaz::Pedido&, const QByteArray& retorno) {
                                      QByteArray r = SemElemento(retorno, this->tagProtocolo());
                                      r = TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("252"));
                                      return TrocarTexto(r, QStringLiteral("xMotivo"), motivo);
                                  });
    const qsizetype envios = this->autoridade().pedidos(this->servicoEnvio()).size();
    const qsizetype consultas = this->autoridade().pedidos(this->servicoConsulta()).size();
    const qsizetype caixas = this->caixas().size();
    this->transmitirSemFalhar(id);
    this->autoridade().reescrever(this->servicoConsulta(), {});
    EXPECT_GT(this->autoridade().pedidos(this->servicoConsulta()).size(), consultas) << "not consulted";
    EXPECT_EQ(this->autoridade().pedidos(this->servicoEnvio()).size(), envios) << "sent after a refusal";
    EXPECT_EQ(this->status(id), antes);
    const QStringList ditas = this->caixas().mid(caixas);
    ASSERT_EQ(ditas.size(), 1) << ditas.join(u'|').toStdString();
    EXPECT_TRUE(ditas.first().contains(QStringLiteral(" não foi transmitid"))) << ditas.first().toStdString();
    EXPECT_TRUE(ditas.first().contains(QStringLiteral("252"))) << ditas.first().toStdString();

    this->transmitirSemFalhar(id);
    EXPECT_EQ(this->status(id), 100);
}

// A document built and stored under the production setting, never answered, then the setting switched back
// to homologation: the next "Transmitir" builds it again under the setting in force and sends that one,
// never leaving the row with the other environment's document until it is saved again. (The fake
// authority has no production addresses to build against: the row's document is given the production
// environment instead.)
TYPED_TEST_P(RecuperacaoEmissao, DocumentoDeOutroAmbienteEMontadoDeNovo) {
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    this->autoridade().foraDoAr(true, {this->servicoEnvio()});
    this->transmitirSemFalhar(id);
    this->autoridade().foraDoAr(false);
    ASSERT_EQ(this->chave(id).size(), 44);
    ASSERT_NE(this->status(id), 100);
    this->sql(QStringLiteral(
                  "UPDATE %1 SET XML = REPLACE(XML, '<tpAmb>2</tpAmb>', '<tpAmb>1</tpAmb>') WHERE ID = %2")
                  .arg(this->tabela())
                  .arg(id));
    ASSERT_TRUE(QString::fromUtf8(this->xml(id)).contains(QStringLiteral("<tpAmb>1</tpAmb>")));

    const qsizetype envios = this->autoridade().pedidos(this->servicoEnvio()).size();
    const qsizetype caixas = this->caixas().size();
    this->transmitirSemFalhar(id);
    EXPECT_GT(this->autoridade().pedidos(this->servicoEnvio()).size(), envios) << "nothing sent";
    EXPECT_EQ(this->status(id), 100) << this->caixas().mid(caixas).join(u'|').toStdString();
    const QString xml = QString::fromUtf8(this->xml(id));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpAmb>2</tpAmb>"))) << xml.left(400).toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("<tpAmb>1</tpAmb>"))) << xml.left(400).toStdString();
}

TYPED_TEST_P(RecuperacaoEmissao, ReconstruidaGuardaODocumentoAutorizado) {
    for (bool outraPerdida : {false, true}) {
        SCOPED_TRACE(outraPerdida);
        this->reconstruirDepoisDeRespostaPerdida(outraPerdida);
    }
}

REGISTER_TYPED_TEST_SUITE_P(RecuperacaoEmissao, InterrompidaTerminaAutorizadaSemBifurcar,
                            ConsultaAntesDoEnvioSoAvisaQuandoNadaFoiEnviado,
                            ForaDoArUmTransmitirEnviaQuandoVolta, ConsultaAntesDoEnvioRecusadaNaoViraOStatus,
                            DocumentoDeOutroAmbienteEMontadoDeNovo, ReconstruidaGuardaODocumentoAutorizado);

} // namespace testsupport::recuperacao
