#pragma once
// What the NF-e editor's smaller windows share: titled edits and combo boxes, state and municipality
// boxes whose text may also be typed, grids over a memory dataset with the registered-event colours, and
// the doors to the outside services (registry lookup, supplier picker) that tests answer. Sub-windows are
// shown through janelas::MostrarModal, as the header editor is.
#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "platform/dataset/MemDataset.h"

#include <QColor>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QLineEdit;
class QTableView;
struct TDadosEmpresa;

namespace editornfui {

// The titled edits and combo boxes, digits-only and document edits, grids and coded combo boxes are the
// fiscal window kit's.
using janelas::Codigo;
using janelas::Combo;
using janelas::DocumentoComLetras;
using janelas::DocumentoSoDigitos;
using janelas::Edit;
using janelas::Grade;
using janelas::SelecionarCodigo;
using janelas::SomenteDigitos;
using janelas::TItem;

// The combo boxes whose text may also be typed are the fiscal window kit's.
using janelas::DefinirTexto;
using janelas::Desselecionar;
using janelas::TComboTexto;

// The states (the product register's filler, which selects Paraná) and a state's municipalities,
// keeping the municipality text typed before.
void PreencherUFs(QComboBox* combo);
void PreencherMunicipios(QComboBox* municipios, const QString& uf);

// The status colours, the status column painter and the row helpers are the fiscal window kit's.
using janelas::ColorirStatus;
using janelas::CoresStatusEvento;
using janelas::IdAcima;
using janelas::Posicionar;

// The warning of an empty door to the engine is the fiscal window kit's.
using janelas::AvisarIndisponivel;
using janelas::Indisponivel;

// The check of a party's document on input is the fiscal window kit's.
using janelas::DocumentoDaParteAceito;
// The outside services the windows reach, replaced by the tests. The registry lookup is true when the
// whole record came back.
extern std::function<bool(const QString& cnpj, TDadosEmpresa& dados)> ConsultarEmpresa;
// The supplier picker (0 when none was chosen); the client picker is janelas::EscolherCliente.
extern std::function<int(QWidget* dono)> EscolherFornecedor;

} // namespace editornfui
