#pragma once
// Output sink for libxml2's writers (xmlSaveToIO, xmlOutputBufferCreateIO, C14N): appends each
// chunk to the QByteArray passed as context. QByteArray::append of this Qt reallocates at every
// call, copying the whole text at each flush of a few KB; this one grows the array geometrically.
#include <QByteArray>

int McXmlAcrescentarSaida(void* destino, const char* dados, int tamanho);
