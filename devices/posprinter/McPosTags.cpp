/*
 * Holds the receipt tag language as constant data and finds a tag by name. Three small builders
 * fill the rows, one for font switches, one for other single tags and one for blocks, so that each
 * row states only what differs. Rows carry no command bytes: they name an action and, where one
 * fixed command suffices, the field of TMcPosComandos to read, which keeps the table the same for
 * every printer model. The span serves those who walk the whole language, and the hash index,
 * built on the first lookup, serves translation.
 */
#include "devices/posprinter/McPosTags.h"

#include <QHash>

namespace {
using A = TMcPosTagAcao;
using F = TMcPosTipoFonte;
using C = TMcPosComandos;

// A font row needs no command field, because ComandoFonte picks the bytes from the attribute and
// the on/off flag. So "</fa>" is font B with the flag false, which that method answers with the
// font A command.
constexpr TMcPosTagDef fonte(const char* nome, F f, bool liga, const char* ajuda) {
    // The values are matched to the struct by position, so reordering the members of TMcPosTagDef
    // means changing all three builders.
    return {nome, false, A::Fonte, ajuda, nullptr, f, liga};
}
// Here cmd is a pointer to a member, not a command: it is applied to the Cmd of whichever set is
// active, so &C::Beep yields different bytes on different models. Left null, the action has to
// find its bytes another way, as "</corte>" does through TipoCorte. The meaning of valor depends
// on the action: an alignment number for "</ce>", the character to repeat for "</linha_dupla>".
constexpr TMcPosTagDef simples(const char* nome, A acao, const char* ajuda, QByteArray C::*cmd = nullptr,
                               char valor = 0) {
    return {nome, false, acao, ajuda, cmd, F::ftNormal, false, valor};
}
// Block rows have no command field, since their result depends on the content between the opening
// and closing tags. Only the aligned blocks pass valor, with the same numbers as the single
// alignment tags: "<ce>" and "</ce>" both carry 1.
constexpr TMcPosTagDef bloco(const char* nome, A acao, const char* ajuda, char valor = 0) {
    return {nome, true, acao, ajuda, nullptr, F::ftNormal, false, valor};
}

// Whether a tag is a block comes from its row and not from its spelling. "<n>" and "</n>" are two
// independent single tags, and so are "<mp>" and "</mp>", while "<ad>" is a block that encloses
// text and "</ad>" is a single tag that changes the alignment from there on. Names must be written
// in lower case with their brackets, because the lookup compares them byte for byte. Both
// "<qrcode>" rows have the same action and differ only in their help text. A new action also needs
// its handling in the printer component.
constexpr TMcPosTagDef kTags[] = {
    fonte("<e>", F::ftExpandido, true, "Liga Expandido"),
    fonte("</e>", F::ftExpandido, false, "Desliga Expandido"),
    fonte("<a>", F::ftAlturaDupla, true, "Liga Altura Dupla"),
    fonte("</a>", F::ftAlturaDupla, false, "Desliga Altura Dupla"),
    fonte("<n>", F::ftNegrito, true, "Liga Negrito"),
    fonte("</n>", F::ftNegrito, false, "Desliga Negrito"),
    fonte("<s>", F::ftSublinhado, true, "Liga Sublinhado"),
    fonte("</s>", F::ftSublinhado, false, "Desliga Sublinhado"),
    fonte("<c>", F::ftCondensado, true, "Liga Condensado"),
    fonte("</c>", F::ftCondensado, false, "Desliga Condensado"),
    fonte("<i>", F::ftItalico, true, "Liga Italico"),
    fonte("</i>", F::ftItalico, false, "Desliga Italico"),
    simples("</fn>", A::FonteNormal, "Fonte Normal", &C::FonteNormal),
    fonte("</fa>", F::ftFonteB, false, "Liga Fonte Tipo A (normal)"),
    fonte("</fb>", F::ftFonteB, true, "Liga Fonte Tipo B (condensada)"),
    fonte("<in>", F::ftInvertido, true, "Liga Fonte Invertida (Fundo Preto)"),
    fonte("</in>", F::ftInvertido, false, "Desliga Fonte Invertida"),
    simples("</ae>", A::Alinhar, "Liga Alinhamento a Esquerda", &C::AlinhadoEsquerda, 0),
    simples("</ce>", A::Alinhar, "Liga Alinhamento ao Centro", &C::AlinhadoCentro, 1),
    simples("</ad>", A::Alinhar, "Liga Alinhamento a Direita", &C::AlinhadoDireita, 2),
    simples("</linha_simples>", A::Linha, "Imprime Linha Simples", nullptr, '-'),
    simples("</linha_dupla>", A::Linha, "Imprime Linha Dupla", nullptr, '='),
    simples("</pular_linhas>", A::PularLinhas, "Pula N Linhas de acordo com propriedade do componente"),
    simples("</logo>", A::Logo, "Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)"),
    simples("</corte>", A::Corte, "Efetua Corte, conforme configuração de \"TipoCorte\""),
    simples("</corte_parcial>", A::Corte, "Efetua Corte Parcial no Papel (não disponivel em alguns modelos)",
            &C::CorteParcial),
    simples("</corte_total>", A::Corte, "Efetua Corte Total no papel", &C::CorteTotal),
    simples("</abre_gaveta>", A::AbrirGaveta, "Aciona a abertura da Gaveta de Dinheiro"),
    simples("</beep>", A::Comando, "Emite um Beep na Impressora (não disponivel em alguns modelos)",
            &C::Beep),
    simples("</zera>", A::Zera,
            "Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço entre Linhas"),
    simples("</lf>", A::PuloLinha, "Pula para a própxima linha"),
    simples("</cr>", A::RetornoCarro, "Retorna para o Inicio da Linha"),
    simples("</reset>", A::Reset, "Reseta as configurações de Fonte Alinhamento", &C::Zera),
    bloco("<ad>", A::BlocoAlinhado, "Texto Alinhado a Direita", 2),
    bloco("<ae>", A::BlocoAlinhado, "Texto Alinhado a Esquerda", 0),
    bloco("<ce>", A::BlocoAlinhado, "Texto Centralizado", 1),
    bloco("<ean8>", A::CodBarras, "Cod.Barras EAN8 - 7 numeros e 1 dig.verificador"),
    bloco("<ean13>", A::CodBarras, "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador"),
    bloco("<std>", A::CodBarras, "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre"),
    bloco("<inter>", A::CodBarras, "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR"),
    bloco("<code11>", A::CodBarras, "Cod.Barras Code11 - apenas números, tamanho livre"),
    bloco("<code39>", A::CodBarras, "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre"),
    bloco("<code93>", A::CodBarras, "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre"),
    bloco("<code128>", A::CodBarras, "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre"),
    bloco("<upca>", A::CodBarras, "Cod.Barras UPCA - 11 numeros e 1 dig.verificador"),
    bloco("<upce>", A::CodBarras, "Cod.Barras UPCE - 11 numeros e 1 dig.verificador"),
    bloco("<codabar>", A::CodBarras,
          "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre"),
    bloco("<msi>", A::CodBarras, "Cod.Barra MSI - Apenas números, 1 dígito verificador"),
    bloco("<code128a>", A::CodBarras, "Cod.Barras Code128 - Subtipo A"),
    bloco("<code128b>", A::CodBarras, "Cod.Barras Code128 - Subtipo B (padrão) = <code128>"),
    bloco("<code128c>", A::CodBarras, "Cod.Barras Code128 - Subtipo C (informar valores em BCD)"),
    bloco("<qrcode>", A::QrCode, "Cod.Barras QrCode"),
    bloco("<abre_gaveta>", A::GavetaBloco, "Abertura de Gaveta Específica (1 ou 2)"),
    bloco("<barra_mostrar>", A::BarraMostrar,
          "Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM"),
    bloco("<barra_largura>", A::BarraLargura,
          "Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)"),
    bloco("<barra_altura>", A::BarraAltura, "Configura a Altura do Cod.Barras: 0 a 255. (0=default)"),
    bloco("<qrcode>", A::QrCode, "Imprime QRCode de acordo com \"ConfigQRCode\""),
    bloco("<qrcode_tipo>", A::QrCodeTipo, "Configura o Tipo de QRCode: 1,2"),
    bloco("<qrcode_largura>", A::QrCodeLargura, "Configura a Largura do QRCode: 1 a 16"),
    bloco("<qrcode_error>", A::QrCodeError, "Configura o Error Level do QRCode: 0 a 3"),
    bloco(
        "<bmp>", A::Imagem,
        "Imprime Imagem BMP monocromática. Conteúdo pode ser: Path da Imagem, Stream em Base64 ou AscII Art "
        "(0 e 1)"),
    simples("<mp>", A::LigaModoPagina, "Liga Modo de Impressão em Página (em memória)", &C::LigaModoPagina),
    simples("</mp>", A::DesligaModoPagina, "Desliga Modo de Impressão Página (em memória)"),
    simples("</mp_imprimir>", A::Comando, "Comanda a Impressão da Página na memória", &C::ImprimePagina),
    bloco("<mp_direcao>", A::MpDirecao,
          "Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo"),
    bloco("<mp_esquerda>", A::MpEsquerda, "Posição Inicial Horizontal Modo Página (Esquerda)"),
    bloco("<mp_topo>", A::MpTopo, "Posição Inicial Vertical Modo Página (Topo)"),
    bloco("<mp_largura>", A::MpLargura, "Largura da Região no Modo Página"),
    bloco("<mp_altura>", A::MpAltura, "Altura da Região no Modo Página"),
    bloco("<mp_espaco>", A::MpEspaco, "Espaço entre Linhas na Região no Modo Página"),
    simples("</mp_configurar>", A::ConfigurarModoPagina,
            "Envia a configuração de Coordenadas da Região e direção do Modo Página"),
    bloco("<mp_pos>", A::PosicionaXY, "Define Posição X,Y no Modo Página"),
    bloco("<logo_imprimir>", A::LogoImprimir,
          "Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)"),
    bloco("<logo_kc1>", A::LogoKC1, "Configura a posição KC1 do Logo a ser impresso. Ex: 0=48"),
    bloco("<logo_kc2>", A::LogoKC2, "Configura a posição KC2 do Logo a ser impresso. Ex: 1=49"),
    bloco("<logo_fatorx>", A::LogoFatorX, "Configura o aumento Horizonal do Logo, de 1 a 4"),
    bloco("<logo_fatory>", A::LogoFatorY, "Configura o aumento Vertical do Logo, de 1 a 4"),
    bloco("<ignorar_tags>", A::IgnorarTags, "Ignora todas as Tags contidas no Bloco"),
};
} // namespace

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const TMcPosTagDef> McPosTagsLinguagem() {
    return kTags;
}

// The match is exact, so "<N>" or "n" finds nothing where "<n>" finds bold on. Callers must test
// for nullptr before using the row.
const TMcPosTagDef* McPosAcharTag(const QByteArray& nome) {
    // Built once, on the first call, and only read afterwards; the language makes that
    // initialisation safe between threads. The stored pointers aim into kTags, which has static
    // storage, so a returned row never expires and must not be deleted.
    static const QHash<QByteArray, const TMcPosTagDef*> indice = [] {
        QHash<QByteArray, const TMcPosTagDef*> h;
        for (const TMcPosTagDef& d : kTags)
            if (!h.contains(QByteArray(d.Nome))) // the first row of a name is the one found
                h.insert(QByteArray(d.Nome), &d);
        return h;
    }();
    return indice.value(nome, nullptr);
}
