#pragma once
// Text-cutting XML reader of the older fiscal messages: keeps nested "group" texts (levels 0 to 10)
// and reads typed values and attributes out of the current group.
#include "dfe/xml/mcnGerador.h"
#include "platform/dfeutil/McVariant.h"

#include <QString>
#include <QStringList>
#include <functional>

// A handler offered every typed read first; it answers true when it produced the value itself.
using TLeitorConversao = std::function<bool(TTipoCampoGerador tipo, const QString& tag,
                                            const QString& conteudo, TMcVariant& valor)>;
// None is installed by default.
void DefinirConversaoLeitor(TLeitorConversao conversao);

class TLeitor {
  public:
    TLeitor();

    QString Arquivo;
    QString Grupo;
    // Decimals written without a separator (digits with implied places).
    bool FloatIsIntString = false;

    // False when the file cannot be opened; a file beyond the fiscal document limit raises
    // EMcDFeException.
    bool CarregarArquivo(const QString& caminho);
    // The k-th element `tag` of level nivel-1 (closed by `fechamento`, the tag itself when empty);
    // it becomes level nivel and Grupo. Empty (and nothing changed) when none is left.
    QString ExtrairGrupo(int nivel, const QString& tag, int ocorrencia = 1, const QString& fechamento = {});
    // Raises EMcException for the refused kinds and for dates that are not dates.
    TMcVariant LerCampoTipado(TTipoCampoGerador tipo, const QString& tag, const QString& tagParada = {});
    QString LerAtributo(const QString& atributo, const QString& tag = {});

    QString Nivel(int n) const { return n >= 0 && n < m_niveis.size() ? m_niveis[n] : QString(); }

  private:
    QStringList m_niveis;
};
