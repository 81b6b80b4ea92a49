#pragma once
// The round trip of a written note: read into a new note, written again by a writer set up like the
// first one, the same bytes. The writer's tests call it on every note they build.
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"

#include <gtest/gtest.h>

namespace amostras {

inline ::testing::AssertionResult LidoEReescritoIgual(const QString& xml, nfe::TNFeXmlWriter& modelo) {
    nfe::TNFe lida;
    nfe::TNFeXmlReader leitor(&lida);
    leitor.Arquivo = xml;
    try {
        leitor.LerXml();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "leitura: " << e.what();
    }
    nfe::TNFeXmlWriter w(lida);
    w.GetOptions() = modelo.GetOptions();
    w.IdCSRT = modelo.IdCSRT;
    w.CSRT = modelo.CSRT;
    w.GerarXml();
    // Some tests keep the text trimmed.
    const QString relido = w.GetXml().trimmed();
    if (relido == xml.trimmed())
        return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < xml.size() && i < relido.size() && xml[i] == relido[i])
        ++i;
    const qsizetype antes = std::max<qsizetype>(0, i - 120);
    return ::testing::AssertionFailure()
           << "difere na posição " << i << "\nescrito: " << xml.mid(antes, 240).toStdString()
           << "\nrelido:  " << relido.mid(antes, 240).toStdString();
}

} // namespace amostras
