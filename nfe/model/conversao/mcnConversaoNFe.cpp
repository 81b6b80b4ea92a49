/*
 * Converts the NF-e's enumerations to and from the codes written in its XML, and to the texts
 * printed on the DANFE. Most conversions rest on constant tables that pair a code with a member by
 * position, searched by a few shared templates, so the order of the entries is part of the data.
 * Two styles of reading exist: one reports through an ok flag, the other throws. The last part
 * links services, schemas and event kinds, and offers the NF-e's event reader for registration
 * with the shared code.
 */
#include "nfe/model/conversao/mcnConversaoNFe.h"

#include "platform/dfeutil/McException.h"

#include <array>
#include <cmath>

namespace nfe {

namespace {

// A table of codes in member order; `vazio` appends the member of the empty code that stands at 255.
template <typename E, size_t N> struct Tabela {
    // Parallel arrays: codigos[i] belongs to valores[i]. The shared N keeps their lengths equal,
    // but nothing checks that the pairs match.
    std::array<const char*, N> codigos;
    std::array<E, N> valores;
};

// Gives row i the member whose numeric value is i, so the codes must be listed in the order of the
// enumeration. A code inserted in the middle shifts the meaning of the rows after it.
template <typename E, size_t N> constexpr Tabela<E, N> emOrdem(const std::array<const char*, N>& codigos) {
    Tabela<E, N> t{codigos, {}};
    for (size_t i = 0; i < N; ++i)
        t.valores[i] = static_cast<E>(i);
    return t;
}

template <typename E, size_t N>
constexpr Tabela<E, N + 1> comVazio(const std::array<const char*, N>& codigos, E vazio) {
    // The braces initialise both arrays, which constant evaluation requires before C++20, although
    // the loop and the last two assignments then fill every row.
    Tabela<E, N + 1> t{};
    for (size_t i = 0; i < N; ++i) {
        t.codigos[i] = codigos[i];
        t.valores[i] = static_cast<E>(i);
    }
    // Row N holds the empty code with its own member, since a cast of N would give the wrong
    // value. For tModBCST, seven codes fill rows 0 to 6 and row 7 pairs \"\" with modBCSTVazio.
    t.codigos[N] = "";
    t.valores[N] = vazio;
    return t;
}

// Takes both arrays from one table, so a code is searched and answered from the same rows. Whether
// it was found is reported through ok, in contrast to porIndice.
template <typename E, size_t N> E ler(bool& ok, const QString& s, const Tabela<E, N>& t) {
    return BuscarEnumPorTexto<E>(ok, s, t.codigos, t.valores);
}
// Searches by the value column rather than using the member as an index, which is what lets a
// member standing at 255 share a table of a few rows.
template <typename E, size_t N> QString escrever(E v, const Tabela<E, N>& t) {
    return BuscarTextoPorEnum<E>(v, t.codigos, t.valores);
}

// Kept as a named array because it serves both tIndPag and the index-based pair
// IndicadorPagamentoToString and StringToIndicadorPagamento. The empty code is a real entry here,
// at index 3.
constexpr std::array<const char*, 4> kIndPag = {"0", "1", "2", ""};
constexpr auto tIndPag = emOrdem<TpcnIndicadorPagamento>(kIndPag);
constexpr auto tModBC = emOrdem<TpcnModBC>(std::array<const char*, 5>{"0", "1", "2", "3", ""});
constexpr auto tModBCST =
    comVazio(std::array<const char*, 7>{"0", "1", "2", "3", "4", "5", "6"}, TpcnModBCST::modBCSTVazio);
// The codes are not consecutive: after \"12\" at row 11 come \"16\" at row 12 and \"90\" at row
// 13. The number in a code therefore cannot be computed from the member.
constexpr auto tMotDesICMS = comVazio(
    std::array<const char*, 14>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"},
    TpcnMotDesICMS::motDesICMSVazio);
// Follows the enumeration, not numeric order: value 3 writes \"99\" and value 4 writes \"01\".
// Sorting the list would change the tax code written for existing members.
constexpr auto tCSTIPI = emOrdem<TpcnCSTIPI>(std::array<const char*, 14>{
    "00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"});
constexpr auto tIndProc = emOrdem<TpcnIndProc>(std::array<const char*, 6>{"0", "1", "2", "3", "4", "9"});
// The empty code first, so that it reads as crt3 while crt3 still writes "3".
constexpr Tabela<TpcnCRT, 5> tCRT = {
    {"", "1", "2", "3", "4"}, {TpcnCRT::crt3, TpcnCRT::crt1, TpcnCRT::crt2, TpcnCRT::crt3, TpcnCRT::crt4}};
// Spells out the members, so this table does not depend on their numeric values as the emOrdem
// ones do.
constexpr Tabela<TpcnIndTot, 2> tIndTot = {{"0", "1"}, {TpcnIndTot::indTot0, TpcnIndTot::indTot1}};
// With the empty code first, a member of value 0 writes nothing, and \"2B\" belongs to value 1.
constexpr auto tModECF = emOrdem<TpcnModECF>(std::array<const char*, 4>{"", "2B", "2C", "2D"});
constexpr auto tCSitTrib = emOrdem<TpcnCSitTrib>(std::array<const char*, 5>{"", "N", "R", "S", "I"});
constexpr auto tIdDest = emOrdem<TpcnIdDest>(std::array<const char*, 3>{"1", "2", "3"});
constexpr auto tIndFinal = emOrdem<TpcnIndFinal>(std::array<const char*, 2>{"0", "1"});
constexpr auto tIndPres = emOrdem<TpcnIndPres>(std::array<const char*, 7>{"0", "1", "2", "3", "4", "5", "9"});
// Codes \"20\", \"21\", \"22\" and \"91\" stand after \"99\", at values 18 to 21. tTPagDescricao
// repeats this order, so a new payment code needs an entry at the same position in both lists.
constexpr auto tTPag = emOrdem<TpcnTPag>(
    std::array<const char*, 22>{"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15",
                                "16", "17", "18", "19", "90", "98", "99", "20", "21", "22", "91"});
// \"99\" sits at value 27, right after \"27\" at value 26. kTBandDescricao follows the same 28
// positions, while the empty member has a row only here.
constexpr auto tTBand =
    comVazio(std::array<const char*, 28>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                         "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
                                         "21", "22", "23", "24", "25", "26", "27", "99"},
             TpcnTBand::tBandVazio);
constexpr auto tTpViaTransp = emOrdem<TpcnTpViaTransp>(
    std::array<const char*, 13>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
constexpr auto tTpIntermedio = emOrdem<TpcnTpIntermedio>(std::array<const char*, 3>{"1", "2", "3"});
constexpr auto tIndISS = emOrdem<TpcnIndISS>(std::array<const char*, 7>{"1", "2", "3", "4", "5", "6", "7"});
// \"9\" precedes \"8\" and there is no \"4\": value 5 writes \"9\" and value 6 writes \"8\".
constexpr auto tTpAutor = emOrdem<TpcnTpAutor>(std::array<const char*, 7>{"1", "2", "3", "5", "6", "9", "8"});
constexpr auto tIndOp = emOrdem<TpcnIndOp>(std::array<const char*, 3>{"1", "2", "3"});
// The leading empty code puts each digit one below its member's value: value 1 writes \"0\" and
// value 2 writes \"1\". The PIS and the COFINS conversions both use this table.
constexpr auto tIndSomaST = emOrdem<TpcnIndSomaST>(std::array<const char*, 3>{"", "0", "1"});
constexpr auto tFinNFe = emOrdem<TpcnFinalidadeNFe>(std::array<const char*, 6>{"1", "2", "3", "4", "5", "6"});
// \"0\" is last, so value 0 writes \"1\" and value 3 writes \"0\". The texts in TpOpToDescricao
// keep the same order.
constexpr auto tTpOp = emOrdem<TpcnTipoOperacao>(std::array<const char*, 4>{"1", "2", "3", "0"});
constexpr auto tCondVeic = emOrdem<TpcnCondicaoVeiculo>(std::array<const char*, 3>{"1", "2", "3"});
constexpr auto tTpArma = emOrdem<TpcnTipoArma>(std::array<const char*, 2>{"0", "1"});
// Here the empty code comes last, so a member of value 0 writes \"S\"; the unset state is value 2.
constexpr auto tIndEscala = emOrdem<TpcnIndEscala>(std::array<const char*, 3>{"S", "N", ""});
constexpr auto tModFrete =
    emOrdem<TpcnModalidadeFrete>(std::array<const char*, 6>{"0", "1", "2", "3", "4", "9"});
// Empty stands at value 2 in this table but at value 0 in tIndIntermed, although both hold the
// same three codes. The two lists are not interchangeable.
constexpr auto tTpAutorizacao = emOrdem<TAutorizacao>(std::array<const char*, 3>{"0", "1", ""});
constexpr auto tIndIntermed = emOrdem<TindIntermed>(std::array<const char*, 3>{"", "0", "1"});
constexpr auto tTpAto = emOrdem<TtpAto>(std::array<const char*, 6>{"", "08", "10", "12", "14", "15"});
constexpr auto tIndImport = emOrdem<TindImport>(std::array<const char*, 2>{"0", "1"});
constexpr auto tMotRedAdRem = emOrdem<TmotRedAdRem>(std::array<const char*, 2>{"1", "9"});
constexpr auto tTpMotivo = emOrdem<TtpMotivo>(std::array<const char*, 4>{"1", "2", "3", "4"});

// Indexed by the value's ordinal.
constexpr std::array<const char*, 8> kTpGuia = {"", "1", "2", "3", "4", "5", "6", "7"};
// The empty code at index 0 makes the index equal the number in the code: index 3 gives \"03\".
// The leading zero matters when reading, because porIndice compares the whole text.
constexpr std::array<const char*, 9> kTpNFDebito = {"", "01", "02", "03", "04", "05", "06", "07", "08"};
constexpr std::array<const char*, 6> kTpNFCredito = {"", "01", "02", "03", "04", "05"};
// Index and digit differ by one: index 0 is empty, index 1 gives \"0\" and index 5 gives \"4\".
constexpr std::array<const char*, 6> kTpCredPresIBSZFM = {"", "0", "1", "2", "3", "4"};
// Used only for writing, through CSTISCodigo. Index 0 is the empty code, index 1 gives \"000\" and
// index 3 gives \"200\".
constexpr std::array<const char*, 8> kCSTIS = {"", "000", "100", "200", "300", "400", "500", "600"};

template <typename E, size_t N>
E porIndice(const QString& s, const std::array<const char*, N>& codigos, const char* nomeTipo) {
    // Compares the exact text, without trimming or number conversion. An empty string is accepted
    // when the list holds \"\", and yields that entry's index.
    for (size_t i = 0; i < N; ++i)
        if (s == QString::fromUtf8(codigos[i]))
            return static_cast<E>(i);
    // An unknown code stops the caller with an exception that names the type and the text. Both
    // arguments go in one arg call, so a percent marker inside s is not replaced in turn.
    throw EMcException(QStringLiteral("Valor string inválido para %1: %2").arg(QLatin1String(nomeTipo), s));
}

// ---- DANFE texts ----

constexpr auto tTPagDescricao =
    emOrdem<TpcnTPag>(std::array<const char*, 22>{"Dinheiro",
                                                  "Cheque",
                                                  "Cartão de Crédito",
                                                  "Cartão de Débito",
                                                  "Cartão da Loja (Private Label)",
                                                  "Vale Alimentação",
                                                  "Vale Refeição",
                                                  "Vale Presente",
                                                  "Vale Combustível",
                                                  "Duplicata Mercantil",
                                                  "Boleto Bancário",
                                                  "Deposito Bancário",
                                                  "PIX - Dinâmico",
                                                  "Transferência Bancária",
                                                  "Programa Fidelidade",
                                                  "Sem Pagamento",
                                                  "Regime Especial NFF",
                                                  "Outro",
                                                  "PIX - Estático",
                                                  "Crédito em Loja",
                                                  "Falha de hardware do sistema emissor",
                                                  "Pagamento Posterior"});
// Indexed directly by the member's value, in the order of tTBand: index 0, code \"01\", is
// \"Visa\" and index 27, code \"99\", is \"Outros\".
constexpr std::array<const char*, 28> kTBandDescricao = {
    "Visa",        "MasterCard", "AmericanExpress", "Sorocred",   "Diners Club", "Elo",    "Hipercard",
    "Aura",        "Cabal",      "Alelo",           "BanesCard",  "CalCard",     "Credz",  "Discover",
    "GoodCard",    "GreenCard",  "Hiper",           "JcB",        "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",     "ValeCard",        "Verocheque", "VR",          "Ticket", "Outros"};
// Same order as tIndProc, so the last text, at index 5, belongs to code \"9\".
constexpr std::array<const char*, 6> kIndProcDescricao = {
    "SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS"};
// Position counts, not the digit in the text: \"9 - SEM FRETE\" is at index 5, as \"9\" is in
// tModFrete. For layout 4.00, ModFreteToDescricao replaces two of these texts.
constexpr std::array<const char*, 6> kModFreteDescricao = {"0 - EMITENTE",  "1 - DEST/REM",  "2 - TERCEIROS",
                                                           "3 - PROP/REMT", "4 - PROP/DEST", "9 - SEM FRETE"};

// Carries its code explicitly, for a list whose codes have gaps and so cannot be found by
// position.
struct Entrada {
    int codigo;
    const char* texto;
};
// The codes jump from 4 to 9, which is why TpRestToDescricao searches this list instead of
// indexing it.
constexpr Entrada kTpRest[] = {{0, "0-NÃO HÁ"},
                               {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                               {2, "2-RESERVA DE DOMICÍLIO"},
                               {3, "3-RESERVA DE DOMÍNIO"},
                               {4, "4-PENHOR DE VEÍCULOS"},
                               {9, "9-OUTRAS"}};
// For this list and the three after it, the text of code n is at index n - 1. The number inside
// the text is only for display, so an entry out of place would show the wrong description.
constexpr const char* kCCor[] = {"01-AMARELO", "02-AZUL",    "03-BEGE",     "04-BRANCA",
                                 "05-CINZA",   "06-DOURADA", "07-GRENÁ",    "08-LARANJA",
                                 "09-MARROM",  "10-PRATA",   "11-PRETA",    "12-ROSA",
                                 "13-ROXA",    "14-VERDE",   "15-VERMELHA", "16-FANTASIA"};
constexpr const char* kEspVeic[] = {"01-PASSAGEIRO", "02-CARGA",    "03-MISTO",  "04-CORRIDA",
                                    "05-TRAÇÃO",     "06-ESPECIAL", "07-COLEÇÃO"};
constexpr const char* kTpVeic[] = {"01-BICICLETA",
                                   "02-CICLOMOTOR",
                                   "03-MOTONETA",
                                   "04-MOTOCICLETA",
                                   "05-TRICICLO",
                                   "06-AUTOMÓVEL",
                                   "07-MICROONIBUS",
                                   "08-ONIBUS",
                                   "09-BONDE",
                                   "10-REBOQUE",
                                   "11-SEMI-REBOQUE",
                                   "12-CHARRETE",
                                   "13-CAMIONETA",
                                   "14-CAMINHÃO",
                                   "15-CARROÇA",
                                   "16-CARRO DE MÃO",
                                   "17-CAMINHÃO TRATOR",
                                   "18-TRATOR DE RODAS",
                                   "19-TRATOR DE ESTEIRAS",
                                   "20-TRATOR MISTO",
                                   "21-QUADRICICLO",
                                   "22-CHASSI/PLATAFORMA",
                                   "23-CAMINHONETE",
                                   "24-SIDE-CAR",
                                   "25-UTILITÁRIO",
                                   "26-MOTOR-CASA"};
constexpr const char* kTpComb[] = {"01-ÁLCOOL",
                                   "02-GASOLINA",
                                   "03-DIESEL",
                                   "04-GASOGÊNIO",
                                   "05-GÁS METANO",
                                   "06-ELETRICO/F INTERNA",
                                   "07-ELETRICO/F EXTERNA",
                                   "08-GASOLINA/GNC",
                                   "09-ÁLCOOL/GNC",
                                   "10-DIESEL / GNC",
                                   "11-VIDE CAMPO OBSERVAÇÃO",
                                   "12-ÁLCOOL/GNV",
                                   "13-GASOLINA/GNV",
                                   "14-DIESEL/GNV",
                                   "15-GÁS NATURAL VEICULAR",
                                   "16-ÁLCOOL/GASOLINA",
                                   "17-GASOLINA/ÁLCOOL/GNV",
                                   "18-GASOLINA/ELÉTRICO",
                                   "19-GASOLINA/ÁLCOOL/ELÉTRICO",
                                   "20-GÁS/NATURAL/LIQUEFEITO",
                                   "21-DIESEL/ELÉTRICO",
                                   "22-HÍBRIDO",
                                   "23-HÍBRIDO PLUG-IN",
                                   "24-ELÉTRICO",
                                   "25-CÉLULA COMBUSTÍVEL",
                                   "26-HÍBRIDO/GÁS NATURAL VEICULAR",
                                   "27-ETANOL/ELÉTRICO"};

// Codes 1..N of a list; nullptr outside.
template <size_t N> const char* deUmAN(const char* const (&lista)[N], int codigo) {
    // The range is tested before the subtraction, so code 0 cannot reach index -1. With the seven
    // entries of kEspVeic, code 7 reads index 6, while 0 and 8 give nullptr. N comes from the
    // array, so adding an entry widens the range by itself.
    return codigo >= 1 && codigo <= int(N) ? lista[codigo - 1] : nullptr;
}

// A text read as a decimal integer; a text that is no number counts as 0.
int inteiroDeTexto(const QString& s) {
    bool ok = false;
    // Surrounding blanks and leading zeros do not matter: \" 07 \" gives 7. The 0 returned on
    // failure lies outside the range of deUmAN, so unreadable text ends in the caller's fallback.
    const int n = s.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

// Appended directly to the unknown code, so the printed text still shows what was received. The
// two forms differ only in grammatical gender.
const QString kNaoDefinido = QStringLiteral("NÃO DEFINIDO");
const QString kNaoDefinida = QStringLiteral("NÃO DEFINIDA");

// ---- services ----

constexpr std::array<const char*, TLayOutCount> kServicos = {"NfeRecepcao",
                                                             "NfeRetRecepcao",
                                                             "NfeCancelamento",
                                                             "NfeInutilizacao",
                                                             "NfeConsultaProtocolo",
                                                             "NfeStatusServico",
                                                             "NfeConsultaCadastro",
                                                             "RecepcaoEvento",
                                                             "RecepcaoEvento",
                                                             "RecepcaoEvento",
                                                             "NfeConsultaDest",
                                                             "NfeDownloadNF",
                                                             "NfeAutorizacao",
                                                             "NfeRetAutorizacao",
                                                             "AdministrarCSCNFCe",
                                                             "NFeDistribuicaoDFe",
                                                             "EventoEPEC",
                                                             "",
                                                             "",
                                                             ""};
// Three layouts share \"RecepcaoEvento\" and the last three have an empty name, so a name read
// back cannot tell those layouts apart.
constexpr auto tServicos = emOrdem<TLayOut>(kServicos);

using S = TSchemaNFe;
// Indexed by the layout's value, in step with kServicos. Several layouts may share one schema:
// indexes 0 and 12 both give schNfe, and 7 to 9 give schenvEvento. The last three have no service
// name and map to schErro.
constexpr std::array<TSchemaNFe, TLayOutCount> kLayOutSchema = {
    S::schNfe,          S::schconsReciNFe, S::schcancNFe,   S::schInutNFe,    S::schconsSitNFe,
    S::schconsStatServ, S::schconsCad,     S::schenvEvento, S::schenvEvento,  S::schenvEvento,
    S::schconsNFeDest,  S::schdownloadNFe, S::schNfe,       S::schretEnviNFe, S::schadmCscNFCe,
    S::schdistDFeInt,   S::scheventoEPEC,  S::schErro,      S::schErro,       S::schErro};

// The enumeration's own names; the base name of the schema file is what follows "sch".
constexpr std::array<const char*, TSchemaNFeCount> kSchemaNomes = {
    "schErro",
    "schNfe",
    "schcancNFe",
    "schInutNFe",
    "schEnvCCe",
    "schEnvEventoCancNFe",
    "schEnvConfRecebto",
    "schEnvEPEC",
    "schconsReciNFe",
    "schconsSitNFe",
    "schconsStatServ",
    "schconsCad",
    "schenvEvento",
    "schconsNFeDest",
    "schdownloadNFe",
    "schretEnviNFe",
    "schadmCscNFCe",
    "schdistDFeInt",
    "scheventoEPEC",
    "schCancSubst",
    "schPedProrrog1",
    "schPedProrrog2",
    "schCanPedProrrog1",
    "schCanPedProrrog2",
    "schManifDestConfirmacao",
    "schManifDestCiencia",
    "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada",
    "schCompEntrega",
    "schCancCompEntrega",
    "schAtorInteressadoNFe",
    "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe",
    "schConcFinanceira",
    "schCancConcFinanceira",
    "schCancGenerico",
    "schPagIntegLibCredPresAdq",
    "schImporALCZFM",
    "schPerecPerdaRouboFurtoTranspContratFornec",
    "schFornecNaoRealizPagAntec",
    "schSolicApropCredPres",
    "schDestItemConsPessoal",
    "schPerecPerdaRouboFurtoTranspContratAqu",
    "schAceiteDebitoApuracaoNotaCredito",
    "schImobilizacaoItem",
    "schSolicApropCredCombustivel",
    "schSolicApropCredBensServicos",
    "schManifPedTransfCredIBSSucessao",
    "schManifPedTransfCredCBSSucessao",
    "schAtualizacaoDataPrevisaoEntrega"};

// Pairs by position the 34 event codes, prefixed with \"e\", with their detail schemas: the fourth
// code, \"e110112\", goes with the fourth schema, schCancSubst. The order is not that of
// TSchemaNFe, so the members are written out. Its schemas are the same 34 that
// SchemaDoDetalheEvento can return besides schErro, and an event added to one table belongs in the
// other as well.
constexpr Tabela<TSchemaNFe, 34> tSchemaEvento = {
    {"e110111", "e110110", "e110140", "e110112", "e111500", "e111501", "e111502", "e111503", "e210200",
     "e210210", "e210220", "e210240", "e110130", "e110131", "e110150", "e110192", "e110193", "e110750",
     "e110751", "e110001", "e112110", "e112120", "e112130", "e112140", "e211110", "e211120", "e211124",
     "e211128", "e211130", "e211140", "e211150", "e212110", "e212120", "e112150"},
    {S::schcancNFe,
     S::schEnvCCe,
     S::schEnvEPEC,
     S::schCancSubst,
     S::schPedProrrog1,
     S::schPedProrrog2,
     S::schCanPedProrrog1,
     S::schCanPedProrrog2,
     S::schManifDestConfirmacao,
     S::schManifDestCiencia,
     S::schManifDestDesconhecimento,
     S::schManifDestOperNaoRealizada,
     S::schCompEntrega,
     S::schCancCompEntrega,
     S::schAtorInteressadoNFe,
     S::schInsucessoEntregaNFe,
     S::schCancInsucessoEntregaNFe,
     S::schConcFinanceira,
     S::schCancConcFinanceira,
     S::schCancGenerico,
     S::schPagIntegLibCredPresAdq,
     S::schImporALCZFM,
     S::schPerecPerdaRouboFurtoTranspContratFornec,
     S::schFornecNaoRealizPagAntec,
     S::schSolicApropCredPres,
     S::schDestItemConsPessoal,
     S::schPerecPerdaRouboFurtoTranspContratAqu,
     S::schAceiteDebitoApuracaoNotaCredito,
     S::schImobilizacaoItem,
     S::schSolicApropCredCombustivel,
     S::schSolicApropCredBensServicos,
     S::schManifPedTransfCredIBSSucessao,
     S::schManifPedTransfCredCBSSucessao,
     S::schAtualizacaoDataPrevisaoEntrega}};

// The event codes the NF-e knows, each read as the kind that carries it in the shared table.
constexpr std::array<const char*, 51> kEventosNFe = {
    "-99999", "110110", "110111", "110112", "110140", "111500", "111501", "111502", "111503",
    "210200", "210210", "210220", "210240", "610600", "610614", "790700", "990900", "990910",
    "110180", "610554", "610510", "610615", "610610", "110130", "110131", "110150", "610130",
    "610131", "610601", "110192", "110193", "610514", "610500", "110750", "110751", "510630",
    "110001", "112110", "112120", "112130", "112140", "211110", "211120", "211124", "211128",
    "211130", "211140", "211150", "212110", "212120", "112150"};

// "110112" is shared by teEncerramento and teCancSubst; the later kind, teCancSubst, is the NF-e's.
Tabela<TMcTipoEvento, 51> montarEventosNFe() {
    Tabela<TMcTipoEvento, 51> t{kEventosNFe, {}};
    for (size_t i = 0; i < t.codigos.size(); ++i) {
        // Stays in place when the shared table has no entry for the code, so the row never holds
        // an arbitrary kind.
        t.valores[i] = TMcTipoEvento::teNaoMapeado;
        // Runs to the end without stopping at a match, so that the last kind with the code wins.
        // Stopping early would turn \"110112\" into teEncerramento. The cast relies on the shared
        // codes being listed in the order of TMcTipoEvento.
        for (size_t k = 0; k < kMcTipoEventoCodigos.size(); ++k)
            if (qstrcmp(kMcTipoEventoCodigos[k], t.codigos[i]) == 0)
                t.valores[i] = static_cast<TMcTipoEvento>(k);
    }
    return t;
}

// The text has two decimals, as in \"3.10\", whereas VersaoDFToDouble gives 3.1 for the same
// member.
constexpr auto tVersaoDF = emOrdem<TpcnVersaoDF>(std::array<const char*, 4>{"2.00", "3.00", "3.10", "4.00"});
constexpr auto tModeloDF = emOrdem<TpcnModeloDF>(std::array<const char*, 2>{"55", "65"});

} // namespace

// Defines a writer and a reader over one table, so the two directions cannot drift apart. The
// reader sets ok instead of throwing. The table must be declared above the line that uses the
// macro.
#define MC_PAR(TIPO, PARA, DE, TABELA)                                                                       \
    QString PARA(TIPO v) {                                                                                   \
        return escrever(v, TABELA);                                                                          \
    }                                                                                                        \
    TIPO DE(bool& ok, const QString& s) {                                                                    \
        return ler(ok, s, TABELA);                                                                           \
    }

// Written by hand because only the writer is defined: reading this type goes through
// StringToIndicadorPagamento, which throws.
QString IndPagToStr(TpcnIndicadorPagamento v) {
    return escrever(v, tIndPag);
}
// Each use expands to two complete function definitions, so no semicolon follows.
MC_PAR(TpcnModBC, ModBCToStr, StrToModBC, tModBC)
MC_PAR(TpcnModBCST, ModBCSTToStr, StrToModBCST, tModBCST)
MC_PAR(TpcnMotDesICMS, MotDesICMSToStr, StrToMotDesICMS, tMotDesICMS)
MC_PAR(TpcnCSTIPI, CSTIPIToStr, StrToCSTIPI, tCSTIPI)
MC_PAR(TpcnIndProc, IndProcToStr, StrToIndProc, tIndProc)
MC_PAR(TpcnCRT, CRTToStr, StrToCRT, tCRT)
MC_PAR(TpcnIndTot, IndTotToStr, StrToIndTot, tIndTot)
MC_PAR(TpcnModECF, ModECFToStr, StrToModECF, tModECF)
MC_PAR(TpcnCSitTrib, CSitTribToStr, StrToCSitTrib, tCSitTrib)
MC_PAR(TpcnIdDest, IdDestToStr, StrToIdDest, tIdDest)
MC_PAR(TpcnIndFinal, IndFinalToStr, StrToIndFinal, tIndFinal)
MC_PAR(TpcnIndPres, IndPresToStr, StrToIndPres, tIndPres)
MC_PAR(TpcnTPag, TPagToStr, StrToTPag, tTPag)
MC_PAR(TpcnTBand, TBandToStr, StrToTBand, tTBand)
MC_PAR(TpcnTpViaTransp, TpViaTranspToStr, StrToTpViaTransp, tTpViaTransp)
MC_PAR(TpcnTpIntermedio, TpIntermedioToStr, StrToTpIntermedio, tTpIntermedio)
MC_PAR(TpcnIndISS, IndISSToStr, StrToIndISS, tIndISS)
MC_PAR(TpcnTpAutor, TpAutorToStr, StrToTpAutor, tTpAutor)
MC_PAR(TpcnIndOp, IndOpToStr, StrToIndOp, tIndOp)
MC_PAR(TpcnIndSomaST, IndSomaPISSTToStr, StrToIndSomaPISST, tIndSomaST)
MC_PAR(TpcnIndSomaST, IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST, tIndSomaST)
MC_PAR(TpcnFinalidadeNFe, FinNFeToStr, StrToFinNFe, tFinNFe)
MC_PAR(TpcnTipoOperacao, TpOpToStr, StrToTpOp, tTpOp)
MC_PAR(TpcnCondicaoVeiculo, CondVeicToStr, StrToCondVeic, tCondVeic)
MC_PAR(TpcnTipoArma, TpArmaToStr, StrToTpArma, tTpArma)
MC_PAR(TpcnIndEscala, IndEscalaToStr, StrToIndEscala, tIndEscala)
MC_PAR(TpcnModalidadeFrete, ModFreteToStr, StrToModFrete, tModFrete)
MC_PAR(TAutorizacao, TpAutorizacaoToStr, StrToTpAutorizacao, tTpAutorizacao)
MC_PAR(TindIntermed, IndIntermedToStr, StrToIndIntermed, tIndIntermed)
MC_PAR(TtpAto, TpAtoToStr, StrToTpAto, tTpAto)
MC_PAR(TindImport, IndImportToStr, StrToIndImport, tIndImport)
MC_PAR(TmotRedAdRem, MotRedAdRemToStr, StrToMotRedAdRem, tMotRedAdRem)
MC_PAR(TtpMotivo, TpMotivoToStr, StrToTpMotivo, tTpMotivo)

#undef MC_PAR

QString IndicadorPagamentoToString(TpcnIndicadorPagamento v) {
    // Takes the text by position from kIndPag, the same array that feeds IndPagToStr, so both draw
    // on the same codes.
    return BuscarTextoPorIndice(v, kIndPag);
}
TpcnIndicadorPagamento StringToIndicadorPagamento(const QString& s) {
    // Empty text is valid here and gives the member of value 3; a text such as \"3\" is not in the
    // list and throws.
    return porIndice<TpcnIndicadorPagamento>(s, kIndPag, "TpcnIndicadorPagamento");
}
QString tpGuiaToString(TtpGuia v) {
    return BuscarTextoPorIndice(v, kTpGuia);
}
TtpGuia StringTotpGuia(const QString& s) {
    // Empty text gives the member of value 0, and \"1\" to \"7\" the members of the same number;
    // other text throws.
    return porIndice<TtpGuia>(s, kTpGuia, "TtpGuia");
}
QString tpNFDebitoToString(TtpNFDebito v) {
    return BuscarTextoPorIndice(v, kTpNFDebito);
}
TtpNFDebito StringTotpNFDebito(const QString& s) {
    // The two digits are required: \"03\" gives value 3, while \"3\" throws.
    return porIndice<TtpNFDebito>(s, kTpNFDebito, "TtpNFDebito");
}
QString tpNFCreditoToString(TtpNFCredito v) {
    return BuscarTextoPorIndice(v, kTpNFCredito);
}
TtpNFCredito StringTotpNFCredito(const QString& s) {
    // Accepts empty text and \"01\" to \"05\"; \"06\", valid for the debit type, throws here.
    return porIndice<TtpNFCredito>(s, kTpNFCredito, "TtpNFCredito");
}
QString TpCredPresIBSZFMToString(TTpCredPresIBSZFM v) {
    return BuscarTextoPorIndice(v, kTpCredPresIBSZFM);
}
TTpCredPresIBSZFM StringToTpCredPresIBSZFM(const QString& s) {
    // The result is one above the digit: \"0\" gives value 1 and \"4\" gives value 5, because
    // empty text takes value 0.
    return porIndice<TTpCredPresIBSZFM>(s, kTpCredPresIBSZFM, "TTpCredPresIBSZFM");
}
QString CSTISCodigo(TCSTIS v) {
    return BuscarTextoPorIndice(v, kCSTIS);
}

QString TPagToDescricao(TpcnTPag v) {
    // Searches the description table by member, as TPagToStr does with the codes. The member at
    // value 12 has code \"17\" and the text \"PIX - Dinâmico\"; the one at value 18 has \"20\" and
    // \"PIX - Estático\".
    return escrever(v, tTPagDescricao);
}
QString TBandToDescricao(TpcnTBand v) {
    return BuscarTextoPorIndice(v, kTBandDescricao);
}
QString IndProcToDescricao(TpcnIndProc v) {
    return BuscarTextoPorIndice(v, kIndProcDescricao);
}
QString ModFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao) {
    // Layout 4.00 names the first two parties differently. The other members, and the other
    // layouts, take their text from the common list, so a new layout version falls back to the
    // older wording unless it is added here.
    if (versao == TpcnVersaoDF::ve400) {
        if (v == TpcnModalidadeFrete::mfContaEmitente)
            return QStringLiteral("0 - REMETENTE");
        if (v == TpcnModalidadeFrete::mfContaDestinatario)
            return QStringLiteral("1 - DESTINATARIO");
    }
    return BuscarTextoPorIndice(v, kModFreteDescricao);
}
QString TpRestToDescricao(int tpRest) {
    // Code 9 finds \"9-OUTRAS\" although it is the sixth entry; a code in the gap, such as 5,
    // falls through and gives \"5NÃO DEFINIDO\".
    for (const auto& e : kTpRest)
        if (e.codigo == tpRest)
            return QString::fromUtf8(e.texto);
    return QString::number(tpRest) + kNaoDefinido;
}
QString CCorDENATRANToDescricao(const QString& cCor) {
    // Both \"3\" and \"03\" give \"03-BEGE\". Text that is no number, or a number outside 1 to 16,
    // returns the received text followed by the undefined mark.
    if (const char* t = deUmAN(kCCor, inteiroDeTexto(cCor)))
        return QString::fromUtf8(t);
    return cCor + kNaoDefinida;
}
QString CondVeicToDescricao(TpcnCondicaoVeiculo v) {
    return BuscarTextoPorIndice(v, std::array<const char*, 3>{"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"});
}
QString VINToDescricao(const QString& vin) {
    // The comparison is exact and case-sensitive, so \"r\" is undefined. Unlike the neighbouring
    // descriptions, the fallback does not repeat the received value.
    if (vin == u"R")
        return QStringLiteral("R-REMARCADO");
    if (vin == u"N")
        return QStringLiteral("N-NORMAL");
    return kNaoDefinida;
}
QString EspVeicToDescricao(int espVeic) {
    // Code 2 gives \"02-CARGA\"; 0, negative codes and codes above 7 give the number followed by
    // the undefined mark.
    if (const char* t = deUmAN(kEspVeic, espVeic))
        return QString::fromUtf8(t);
    return QString::number(espVeic) + kNaoDefinida;
}
QString TpVeicToDescricao(int tpVeic) {
    if (const char* t = deUmAN(kTpVeic, tpVeic))
        return QString::fromUtf8(t);
    return QString::number(tpVeic) + kNaoDefinido;
}
QString TpCombToDescricao(const QString& tpComb) {
    // Reads the code as a number, so \"1\" and \"01\" both give \"01-ÁLCOOL\". The fallback uses
    // the original text, with any blanks or zeros it had.
    if (const char* t = deUmAN(kTpComb, inteiroDeTexto(tpComb)))
        return QString::fromUtf8(t);
    return tpComb + kNaoDefinido;
}
QString TpOpToDescricao(TpcnTipoOperacao v) {
    // Listed in the order of tTpOp, with \"0-OUTROS\" at index 3. Putting it first to follow the
    // digits would shift every description.
    return BuscarTextoPorIndice(v, std::array<const char*, 4>{"1-VENDA CONCESSIONÁRIA",
                                                              "2-FAT. DIRETO CONS. FINAL", "3-VENDA DIRETA",
                                                              "0-OUTROS"});
}
QString TpArmaToDescricao(TpcnTipoArma v) {
    return BuscarTextoPorIndice(v, std::array<const char*, 2>{"0-USO PERMITIDO", "1-USO RESTRITO"});
}

QString LayOutToServico(TLayOut v) {
    return escrever(v, tServicos);
}
TLayOut ServicoToLayOut(bool& ok, const QString& s) {
    return ler(ok, s, tServicos);
}
TSchemaNFe LayOutToSchema(TLayOut v) {
    // As an unsigned index, a negative value becomes a huge one, so the single upper-bound test
    // below covers both ends and yields schErro.
    const auto i = static_cast<size_t>(v);
    return i < kLayOutSchema.size() ? kLayOutSchema[i] : TSchemaNFe::schErro;
}
QString SchemaNFeToStr(TSchemaNFe v) {
    // Drops the three letters \"sch\": schInutNFe gives \"InutNFe\". Entries in kSchemaNomes must
    // keep that prefix, or the file's base name loses real letters.
    return BuscarTextoPorIndice(v, kSchemaNomes).mid(3);
}
QString SchemaEventoToStr(TSchemaNFe v) {
    // Gives the event code with its \"e\" prefix, for example \"e110110\" for schEnvCCe. Only the
    // detail schemas of events have a row in this table.
    return escrever(v, tSchemaEvento);
}
TMcTipoEvento StrToTpEventoNFe(bool& ok, const QString& s) {
    // Built on the first call and then reused, because matching the 51 codes against the shared
    // table is a nested search. C++ initialises a local static once even when threads arrive
    // together.
    static const auto tabela = montarEventosNFe();
    return ler(ok, s, tabela);
}
TSchemaNFe SchemaDoDetalheEvento(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    // Keyed by the kind of event, and therefore independent of the order of both enumerations.
    // Together with SchemaEventoToStr it leads from a kind to its prefixed code: teCCe gives
    // schEnvCCe, which gives \"e110110\".
    static const std::pair<E, TSchemaNFe> tabela[] = {
        {E::teCCe, S::schEnvCCe},
        {E::teCancelamento, S::schcancNFe},
        {E::teCancSubst, S::schCancSubst},
        {E::teManifDestConfirmacao, S::schManifDestConfirmacao},
        {E::teManifDestCiencia, S::schManifDestCiencia},
        {E::teManifDestDesconhecimento, S::schManifDestDesconhecimento},
        {E::teManifDestOperNaoRealizada, S::schManifDestOperNaoRealizada},
        {E::teEPECNFe, S::schEnvEPEC},
        {E::tePedProrrog1, S::schPedProrrog1},
        {E::tePedProrrog2, S::schPedProrrog2},
        {E::teCanPedProrrog1, S::schCanPedProrrog1},
        {E::teCanPedProrrog2, S::schCanPedProrrog2},
        {E::teComprEntregaNFe, S::schCompEntrega},
        {E::teCancComprEntregaNFe, S::schCancCompEntrega},
        {E::teAtorInteressadoNFe, S::schAtorInteressadoNFe},
        {E::teInsucessoEntregaNFe, S::schInsucessoEntregaNFe},
        {E::teCancInsucessoEntregaNFe, S::schCancInsucessoEntregaNFe},
        {E::teConcFinanceira, S::schConcFinanceira},
        {E::teCancConcFinanceira, S::schCancConcFinanceira},
        {E::teCancGenerico, S::schCancGenerico},
        {E::tePagIntegLibCredPresAdq, S::schPagIntegLibCredPresAdq},
        {E::teImporALCZFM, S::schImporALCZFM},
        {E::tePerecPerdaRouboFurtoTranspContratFornec, S::schPerecPerdaRouboFurtoTranspContratFornec},
        {E::teFornecNaoRealizPagAntec, S::schFornecNaoRealizPagAntec},
        {E::teSolicApropCredPres, S::schSolicApropCredPres},
        {E::teDestItemConsPessoal, S::schDestItemConsPessoal},
        {E::tePerecPerdaRouboFurtoTranspContratAqu, S::schPerecPerdaRouboFurtoTranspContratAqu},
        {E::teAceiteDebitoApuracaoNotaCredito, S::schAceiteDebitoApuracaoNotaCredito},
        {E::teImobilizacaoItem, S::schImobilizacaoItem},
        {E::teSolicApropCredCombustivel, S::schSolicApropCredCombustivel},
        {E::teSolicApropCredBensServicos, S::schSolicApropCredBensServicos},
        {E::teManifPedTransfCredIBSSucessao, S::schManifPedTransfCredIBSSucessao},
        {E::teManifPedTransfCredCBSSucessao, S::schManifPedTransfCredCBSSucessao},
        {E::teAtualizacaoDataPrevisaoEntrega, S::schAtualizacaoDataPrevisaoEntrega},
    };
    for (const auto& [t, schema] : tabela)
        if (t == tipo)
            return schema;
    // Kinds without a row, such as teEncerramento, end here, so callers must treat schErro as
    // having no detail schema.
    return S::schErro;
}
QString VersaoDFToStr(TpcnVersaoDF v) {
    return escrever(v, tVersaoDF);
}
TpcnVersaoDF DoubleToVersaoDF(bool& ok, double v) {
    ok = true;
    // The limits are tested in ascending order, and each one relies on those above having failed.
    // Values between versions go down: 2.5 gives ve200, 3.05 gives ve300 and 3.99 gives ve310.
    // Zero and negative numbers also give ve200, with ok still true.
    if (v < 3)
        return TpcnVersaoDF::ve200;
    // A double 3.1 is not below this limit and goes on to ve310, so the result of VersaoDFToDouble
    // converts back correctly. A float 3.1 widened to double is slightly smaller and would give
    // ve300.
    if (v < 3.1)
        return TpcnVersaoDF::ve300;
    if (v < 4)
        return TpcnVersaoDF::ve310;
    // Tested explicitly rather than left as the remaining case, because NaN fails each comparison
    // above and must not pass for version 4.00.
    if (v >= 4)
        return TpcnVersaoDF::ve400;
    ok = false; // not a number: compares with nothing
    return TpcnVersaoDF::ve310;
}
double VersaoDFToDouble(TpcnVersaoDF v) {
    // There is no default branch, so a compiler can warn when a new version lacks its case.
    switch (v) {
    case TpcnVersaoDF::ve200:
        return 2.0;
    case TpcnVersaoDF::ve300:
        return 3.0;
    case TpcnVersaoDF::ve310:
        return 3.1;
    case TpcnVersaoDF::ve400:
        return 4.0;
    }
    // Reached only by a value outside the four cases. DoubleToVersaoDF would turn this 0 into
    // ve200 with ok true, so it does not survive a round trip as an error.
    return 0;
}
QString ModeloDFToStr(TpcnModeloDF v) {
    return escrever(v, tModeloDF);
}
TpcnModeloDF StrToModeloDF(bool& ok, const QString& s) {
    return ler(ok, s, tModeloDF);
}
QString ModeloDFToPrefixo(TpcnModeloDF v) {
    // Only moNFCe gets its own prefix; any other value falls back to \"NFe\".
    return v == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}
double VersaoQrCodeToDouble(TpcnVersaoQrCode v) {
    // The member's numeric value is itself the version number, so a member of value 2 gives 2.0.
    // Renumbering the enumeration would change the result.
    return static_cast<double>(static_cast<int>(v));
}

void RegistrarConversaoEventoNFe() {
    // Hands the NF-e's reader to the shared event conversion under the name \"NFe\". Nothing in
    // this unit calls it, so the program must do so before it relies on the shared conversion for
    // NF-e events.
    RegistrarStrToTpEventoDFe(StrToTpEventoNFe, QStringLiteral("NFe"));
}

} // namespace nfe
