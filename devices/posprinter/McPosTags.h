#pragma once
// The receipt tag language as one table: every tag with its kind, its help text and what it does.
// The printer registers its tags, translates them and keeps its font state from this table alone.
#include "devices/posprinter/McPosTipos.h"

#include <QByteArray>

#include <cstdint>
#include <span>

// What a tag does; the printer component turns it into command bytes and state.
enum class TMcPosTagAcao : uint8_t {
    // single tags
    Fonte,                // ComandoFonte(Fonte, Liga); FonteStatus follows
    FonteNormal,          // the Cmd field; every attribute from condensed to double height off
    Alinhar,              // the Cmd field; Alinhamento := Valor
    Comando,              // the Cmd field, nothing else
    Linha,                // the character Valor repeated over the columns of the current font
    PularLinhas,          // ComandoPuloLinhas(LinhasEntreCupons)
    Logo,                 // ComandoLogo unless the logo is ignored
    Corte,                // line feeds, then the Cmd field (by TipoCorte when none) when cutting
    AbrirGaveta,          // ComandoGaveta(1)
    Zera,                 // Zera + ComandoInicializa; font reset, printer initialised
    Reset,                // the Cmd field; font reset, printer to be initialised again
    PuloLinha,            // ComandoPuloLinhas(1)
    RetornoCarro,         // the byte 0D
    LigaModoPagina,       // the Cmd field; page mode on
    DesligaModoPagina,    // ImprimePagina + DesligaModoPagina; page mode off
    ConfigurarModoPagina, // ComandoConfiguraModoPagina
    // block tags
    BlocoAlinhado, // the content padded to the columns; Valor 0 left, 1 centre, 2 right
    CodBarras,     // ComandoCodBarras of the cleaned code
    QrCode,
    GavetaBloco, // ComandoGaveta(content, 1 when not a number)
    Imagem,      // ProcessarComandoBMP
    PosicionaXY, // ProcessarPosicionaXY
    IgnorarTags, // handled by the tag processor: the content as written
    // settings blocks: the content sets a value and prints nothing
    BarraMostrar,
    BarraLargura,
    BarraAltura,
    QrCodeTipo,
    QrCodeLargura,
    QrCodeError,
    MpDirecao,
    MpEsquerda,
    MpTopo,
    MpLargura,
    MpAltura,
    MpEspaco,
    LogoImprimir,
    LogoKC1,
    LogoKC2,
    LogoFatorX,
    LogoFatorY,
};

struct TMcPosTagDef {
    const char* Nome;
    bool EhBloco;
    TMcPosTagAcao Acao;
    const char* Ajuda; // UTF-8
    QByteArray TMcPosComandos::*Cmd = nullptr;
    TMcPosTipoFonte Fonte = TMcPosTipoFonte::ftNormal;
    bool Liga = false;
    char Valor = 0;
};

// Every tag, in registration order ("<qrcode>" twice: the first is the one found).
std::span<const TMcPosTagDef> McPosTagsLinguagem();
// The first row of that name (as the tag processor writes it: lower case, with "<" and ">"); nullptr
// when the language has no such tag.
const TMcPosTagDef* McPosAcharTag(const QByteArray& nome);
