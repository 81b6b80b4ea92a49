#pragma once
// Applies a printer's settings to a banded report of the report engine, and the text fits every
// family's layouts share. No state: class functions only.
#include "dfe/impressao/McDFeReport.h"
#include "platform/report/Relatorio.h"

#include <QFont>
#include <QString>

class QIODevice;

namespace relatorio {
class ControleTexto;
class Imagem;
} // namespace relatorio

class TDFeReportFortes {
  public:
    TDFeReportFortes() = delete;

    // The report's progress window from MostraStatus; the returned print options carry the print
    // dialog, printer by name and copies (only when NumCopias > 0; duplex is always off).
    static relatorio::OpcoesImpressao AjustarReport(relatorio::Relatorio& report,
                                                    const TMcDFeReport& dfeReport);
    static void AjustarMargem(relatorio::Relatorio& report, const TMcDFeReport& dfeReport);
    // The full PDF name: a bare name goes to the program's folder; a folder is created when missing.
    // Raises Exception for an empty name or a folder that cannot be made. The PDF output's progress
    // window then follows MostraStatus.
    static QString AjustarFiltroPDF(relatorio::Relatorio& report, const TMcDFeReport& dfeReport,
                                    const QString& arquivo);
    // What a PDF written into a stream takes instead: only the progress window from MostraStatus.
    static void AjustarFiltroPDF(relatorio::Relatorio& report, const TMcDFeReport& dfeReport);
    // The logo from a file, else from the text as picture bytes; false (and no picture) otherwise.
    static bool CarregarLogo(relatorio::Imagem& imagem, const QString& logo);
    // The same for the layouts where a logo that cannot be loaded ends the print: raises Exception
    // naming the file (or the text that is no picture). With soArquivo the text must name a picture file.
    static void CarregarLogoOuFalhar(relatorio::Imagem& imagem, const QString& logo, bool soArquivo = false);
    // Empties a stream before a document is written into it (a buffer or a file is cut to size 0).
    static void EsvaziarStream(QIODevice* stream);
    static void AjustarLogo(relatorio::Imagem& imagem, const TExpandeLogoMarcaConfig& config);
    // Shrinks the memo's font a point at a time, not below the minimum, until its text fits its width.
    static void ReduzirFonteAteCaber(relatorio::ControleTexto& memo, int tamanhoMinimo);
    // The widest spreading of a "|"-separated line (separators turned into blanks, blanks added at
    // them) that stays narrower than the width.
    static QString PreencherColunas(const QString& texto, int largura, const QFont& fonte);
    // The text spread to n characters as PreencherColunas does.
    static QString DistribuirColunas(const QString& texto, int tamanho);
};
