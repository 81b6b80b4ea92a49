/*
 * Builds, checks and takes apart the access key, and judges the smaller codes and numbers that go
 * into a fiscal document. MontarChaveAcesso sets each part at a fixed place and the Extrair
 * functions cut it out again by the same offsets, so a change of layout has to be made on both
 * sides. ValidarChaveAcesso joins the check digit, state, month and document tests into one
 * answer. The one state held here between calls is the municipality table, which a mutex guards
 * and which the two Buscar functions read, also on behalf of NormalizarMunicipioEndereco.
 */
#include "dfe/util/DFeUtil.h"

#include "dfe/xml/McXmlRecorte.h"
#include "platform/core/Relogio.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"
#include "platform/util/Modulo11.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTextStream>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <vector>

using util::SomenteDigitos;
using util::ZerosEsquerda;

namespace {

// Kept as four-character text because leading zeros count: ValidarCodigoPais pads its number to
// four places before comparing, so an entry of another length would never match. The order of the
// entries plays no part.
const char* const kPaises[] = {
    "9946", "0132", "7560", "0175", "0230", "0370", "0400", "0418", "0434", "0477", "0531", "0590", "0639",
    "0647", "0655", "0698", "0728", "0736", "0779", "0809", "9950", "0817", "0833", "0850", "0876", "0884",
    "2291", "0906", "0973", "0990", "0981", "1015", "1058", "1082", "1112", "0310", "1155", "1198", "1279",
    "1457", "1414", "1490", "1511", "1546", "1376", "1538", "7889", "1589", "1600", "1635", "5118", "7412",
    "1651", "1694", "1732", "1775", "8885", "1830", "1872", "1902", "1937", "1961", "1988", "1953", "1996",
    "2003", "2321", "7838", "2356", "2402", "6874", "2445", "2399", "2437", "2470", "2461", "2453", "2496",
    "2518", "7544", "2534", "2550", "2593", "8702", "2674", "2712", "1619", "2755", "2810", "2852", "2895",
    "2917", "2933", "2976", "3018", "3050", "3093", "3131", "3174", "1504", "3379", "3255", "3298", "3344",
    "3310", "3417", "3450", "3514", "3557", "3573", "3611", "3654", "3727", "3697", "3751", "3794", "3832",
    "3867", "3913", "3999", "1508", "3964", "4030", "4111", "4200", "4235", "4260", "4278", "4316", "4340",
    "4383", "4405", "4421", "4456", "4472", "4499", "4502", "4525", "4553", "4588", "4618", "4642", "4677",
    "3595", "4723", "4740", "4766", "4774", "4855", "4880", "4885", "4936", "0930", "4995", "4901", "5053",
    "4944", "4952", "4979", "4985", "5010", "5070", "5088", "5177", "5215", "5258", "5282", "5312", "5355",
    "5380", "5428", "5487", "5568", "9970", "5665", "5738", "5754", "5780", "5800", "5452", "5762", "5860",
    "5894", "5932", "5991", "6033", "6114", "6076", "9903", "6238", "6254", "6289", "6408", "6475", "6602",
    "6700", "6750", "6769", "6858", "6781", "6777", "6904", "6912", "6971", "7102", "7153", "6955", "6980",
    "6998", "0699", "7005", "7200", "7056", "7285", "7358", "7370", "7315", "7447", "7480", "7501", "7595",
    "7600", "7641", "7676", "7706", "7722", "7765", "7803", "7919", "7820", "7951", "8001", "8109", "8052",
    "8150", "8206", "8230", "8249", "8273", "8281", "8311", "8338", "8451", "8478", "5517", "8486", "8508",
    "8583", "8630", "8664", "8737", "8907", "6653", "8958",
};

// Ranges of service-list items (ISSQN).
const std::pair<int, int> kItensServico[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

const int kCodigosUF[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                          41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};

// Municipalities whose codes predate the check digit.
const int kMunicipiosSemDV[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                3152131, 4305871, 5203939, 5203962};

// Two-digit year from the program's clock, the form in which the RE and drawback numbers carry it:
// 2025 gives 25.
int anoCorrente2() {
    return Relogio::atual().agora().date().year() % 100;
}

// Text that is not a whole number, the empty text included, reads as 0, so a caller cannot tell a
// missing part from a zero one.
int paraInteiro(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// Twenty forbidden codes for 7 and 8 digits: the repeated digits, then the ascending runs from 1..9 and 0.
QList<int> codigosProibidos(int digitos) {
    QList<int> r;
    // Other lengths have no forbidden codes: the empty list leaves CodigoNumericoValido only the
    // comparison with the document number.
    if (digitos != 7 && digitos != 8)
        return r;
    for (int d = 0; d <= 9; ++d)
        r << QString(digitos, QChar(u'0' + d)).toInt();
    for (int inicio : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        // The modulo carries the run on past 9: a start of 8 with seven digits gives 8901234. The
        // codes are kept as integers, so a leading zero drops out and 01234567 is held as 1234567.
        QString s;
        for (int i = 0; i < digitos; ++i)
            s += QChar(u'0' + (inicio + i) % 10);
        r << s.toInt();
    }
    return r;
}

// Uniform integer in [0, limite) from OpenSSL's generator (rejection sampling, no modulo bias).
quint32 aleatorioSeguro(quint32 limite) {
    // The largest multiple of limite that 32 bits hold; draws from there up are thrown away, since
    // they would make the low remainders more frequent. With limite 99999999, teto is 42 times
    // that, 4199999958, and about 2 draws in 100 are repeated. limite must not be 0, as it is a
    // divisor here; GerarCodigoNumerico passes 9 or more.
    const quint32 teto = 0xFFFFFFFFu - (0xFFFFFFFFu % limite);
    for (;;) {
        // RAND_bytes reports success with 1 only. Any other answer raises an exception, since v
        // could still be the 0 set here and would give a predictable code.
        quint32 v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
            throw std::runtime_error("RAND_bytes falhou");
        if (v < teto)
            return v % limite;
    }
}

QString semAcentoMaiusculo(const QString& s) {
    // Form D splits an accented letter into its base letter and a combining mark; dropping the
    // marks leaves the plain letter. With the capitals and the collapsed blanks, "São  Paulo"
    // becomes "SAO PAULO".
    QString n = s.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : n)
        if (c.category() != QChar::Mark_NonSpacing)
            r.append(c);
    return r.toUpper().simplified();
}

struct Municipio {
    int codigo;
    QString nome;
    QString uf;
};

// The shared lookup: keeps the table of the last cache file it read.
class TabelaIBGE {
  public:
    static TabelaIBGE& instancia() {
        // A local static is built once, on the first call, even when several threads arrive
        // together.
        static TabelaIBGE t;
        return t;
    }
    std::vector<Municipio> carregar(const QString& pasta) {
        QMutexLocker trava(&m_mutex);
        QString base = pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
        const QString arquivo = QDir(base).filePath(QStringLiteral("McIBGE.txt"));
        // The file is read only when its path differs from the last one asked for, so changes made
        // to the same file while the program runs are not seen.
        if (arquivo != m_arquivo) {
            m_arquivo = arquivo;
            m_linhas.clear();
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream in(&f);
                in.setEncoding(QStringConverter::Utf8);
                while (!in.atEnd()) {
                    const QStringList c = in.readLine().split(u';');
                    bool ok = false;
                    // A line counts only with a numeric first field and at least four fields,
                    // which also drops the header. The third field is not used; the state's
                    // abbreviation comes from the fourth.
                    const int cod = c.value(0).toInt(&ok);
                    if (ok && c.size() >= 4)
                        m_linhas.push_back({cod, c[1], c[3].trimmed().toUpper()});
                }
            }
        }
        // Returned as a copy, made while the lock is still held: the caller walks its own table
        // even if another thread then loads a different folder.
        return m_linhas;
    }

  private:
    QMutex m_mutex;
    QString m_arquivo;
    std::vector<Municipio> m_linhas;
};

} // namespace

QString MontarChaveAcesso(int cUF, const QString& documento, int serie, const QDate& dataEmissao, int numero,
                          int tpEmis, int codigo, int modelo, int nSite) {
    // 0 and -1 ask for a drawn code (eight zeros is a forbidden code); below -1, no code. With a site
    // number the code keeps 7 of the 8 places.
    if (codigo == 0 || codigo == -1)
        codigo = GerarCodigoNumerico(numero, nSite == -1 ? 8 : 7);
    else if (codigo < -1)
        codigo = 0;
    // Places, counted from 0: state 0-1, year and month 2-5, document 6-19, model 20-21, series
    // 22-24, number 25-33, emission type 34. The last eight, 35-42, hold the code, or the site
    // digit at 35 and a 7-digit code after it. That makes 43, and the check digit takes place 43.
    QString corpo = ZerosEsquerda(cUF, 2) + dataEmissao.toString(QStringLiteral("yyMM")) +
                    util::DocumentoChave(documento) + ZerosEsquerda(modelo, 2) + ZerosEsquerda(serie, 3) +
                    ZerosEsquerda(numero, 9) + ZerosEsquerda(tpEmis, 1);
    if (nSite == -1)
        corpo += ZerosEsquerda(codigo, 8);
    else
        corpo += ZerosEsquerda(nSite, 1) + ZerosEsquerda(codigo, 7);
    int digito = util::DigitoChaveAcesso(corpo);
    if (digito < 0) // a part too long for its place: the digit the body always got
        digito = util::Modulo11Alfanumerico(corpo, 2, 9);
    return corpo + QString::number(digito);
}

// Both comparisons are between integers, so a code equal to the document number is refused however
// many zeros either is written with.
bool CodigoNumericoValido(int codigo, int numeroDocumento, int digitos) {
    return codigo != numeroDocumento && !codigosProibidos(digitos).contains(codigo);
}

int GerarCodigoNumerico(int numeroDocumento, int digitos) {
    // Nine digits is the ceiling because 10 to the 9th still fits both quint32 and int, while 10
    // to the 10th would overflow. The draw below ends because few values are barred: one digit
    // leaves 9 to draw from and at most one refused.
    digitos = std::clamp(digitos, 1, 9);
    quint32 limite = 1;
    for (int i = 0; i < digitos; ++i)
        limite *= 10;
    limite -= 1; // up to, not including, the number of n nines
    for (;;) {
        const int c = int(aleatorioSeguro(limite));
        if (CodigoNumericoValido(c, numeroDocumento, digitos))
            return c;
    }
}

// digito is written only on success; on false it keeps the caller's value.
bool ConferirDVChaveAcesso(const QString& chave43, int& digito) {
    const int dv = util::DigitoChaveAcesso(chave43);
    if (dv < 0)
        return false;
    digito = dv;
    return true;
}

bool ValidarAAMM(const QString& aamm) {
    if (aamm.size() != 4 || !util::SaoDigitos(aamm))
        return false;
    // Only the month is limited; each two-digit year passes. "2512" is accepted and "2513" is not.
    const int mes = aamm.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

namespace {

// The issuer's CNPJ or CPF in a key already read by util::TextoChave (read once by the caller).
QString documentoDaChave(const QString& d) {
    const QString modelo = d.mid(20, 2);
    // A CPF fills the last 11 of the 14 places a CNPJ takes, so both are cut here and the model,
    // series and emission type decide which one is returned.
    const QString cpf = d.mid(9, 11);
    const QString cnpj = d.mid(6, 14);
    const int serie = paraInteiro(d.mid(22, 3));
    const QString tpEmis = d.mid(34, 1);
    // With emission type 3 the choice rests on place 29, which lies inside the nine places of the
    // number: "2" there means a CPF. Otherwise the series decides: 920 gives the CPF, 1 gives the
    // CNPJ.
    if (modelo == u"55" || modelo == u"65") {
        if (tpEmis == u"3")
            return d.mid(29, 1) == u"2" ? cpf : cnpj;
        return (serie >= 910 && serie <= 969) ? cpf : cnpj;
    }
    if (modelo == u"57")
        return tpEmis == u"3" ? cpf : cnpj;
    // The CPF range starts at 920 for this model, not at 910 as for 55 and 65.
    if (modelo == u"58")
        return (serie >= 920 && serie <= 969) ? cpf : cnpj;
    return cnpj;
}

} // namespace

bool ValidarChaveAcesso(const QString& chave) {
    // An exception from one of the checks counts as an invalid key, so callers get a plain yes or
    // no.
    try {
        const QString d = util::TextoChave(chave);
        if (!util::DigitoChaveAcessoConfere(d))
            return false;
        if (!ValidarCodigoUF(d.left(2).toInt()))
            return false;
        if (!ValidarAAMM(d.mid(2, 4)))
            return false;
        // On a full key the text is either 11 or 14 characters long, and that length picks the
        // check to run.
        const QString doc = documentoDaChave(d);
        return doc.size() == 11 ? util::ValidarCPF(doc) : util::ValidarCNPJ(doc);
    } catch (...) {
        return false;
    }
}

QString FormatarChaveAcesso(const QString& chave) {
    // Any key-like text in groups of four (a key, an Id, a contingency's 36 digits), letters kept.
    const QString d = util::TextoId(chave);
    // mid stops at the end of the text, so 44 characters give eleven groups, 36 give nine, and an
    // odd length leaves a shorter last group. An empty text gives an empty result.
    QStringList grupos;
    for (qsizetype i = 0; i < d.size(); i += 4)
        grupos << d.mid(i, 4);
    return grupos.join(u' ');
}

QString ChaveEscrita(const QString& chave) {
    // A text the compacting would leave as it stands (capitals and digits, a digit first: every key as the
    // layout writes it) is returned as it is, shared, without the copy: the same text either way.
    const auto compacto = [](QStringView t) {
        // The digit-first test is needed beside the loop: a prefix in capitals consists of
        // accepted characters and would otherwise pass as already compact, staying in front of the
        // key.
        if (t.isEmpty() || t.front() < u'0' || t.front() > u'9')
            return false;
        for (const QChar ch : t)
            if (!((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z')))
                return false;
        return true;
    };
    if (compacto(chave))
        return chave;
    // A key typed with blanks, dots or lower case comes out as the key; any other text as its letters and
    // digits, for the key check to name it.
    return util::TextoId(chave);
}

// Padded to nine places and cut in threes: 1234 becomes 000.001.234.
QString FormatarNumeroNota(qint64 numero) {
    const QString s = ZerosEsquerda(numero, 9);
    return s.left(3) + u'.' + s.mid(3, 3) + u'.' + s.mid(6);
}

// Counts from the start of the text as given, so the key has to come bare, without prefix or
// separators.
QString ExtrairModeloChave(const QString& chave) {
    return chave.mid(20, 2);
}

int ExtrairUFChave(const QString& chave) {
    return paraInteiro(util::ChaveDoId(chave).left(2));
}

int ExtrairSerieChave(const QString& chave) {
    const QString d = util::ChaveDoId(chave);
    // In model 59 this field takes nine places, 22-30, instead of three.
    return paraInteiro(d.mid(20, 2) == u"59" ? d.mid(22, 9) : d.mid(22, 3));
}

int ExtrairTipoEmissaoChave(const QString& chave) {
    const QString d = util::ChaveDoId(chave);
    // Place 34 has no emission type in model 59, so the answer is 0 without reading it.
    if (d.mid(20, 2) == u"59")
        return 0;
    return paraInteiro(d.mid(34, 1));
}

QString ExtrairCodigoNumericoChave(const QString& chave) {
    const QString d = util::ChaveDoId(chave);
    const QString m = d.mid(20, 2);
    if (m == u"59")
        return d.mid(37, 6);
    // These models carry the site digit at place 35, as MontarChaveAcesso writes it when given
    // nSite, so their code is the 7 digits after it.
    if (m == u"62" || m == u"66" || m == u"99")
        return d.mid(36, 7);
    return d.mid(35, 8);
}

int ExtrairDigitoChave(const QString& chave) {
    return paraInteiro(util::ChaveDoId(chave).right(1));
}

// Cuts the document out without validating it; a text too short for the places gives a shorter or
// empty result.
QString ExtrairCNPJouCPFChave(const QString& chave) {
    return documentoDaChave(util::ChaveDoId(chave));
}

bool ValidarCodigoUF(int codigo) {
    return std::find(std::begin(kCodigosUF), std::end(kCodigosUF), codigo) != std::end(kCodigosUF);
}

bool ValidarSiglaUF(const QString& sigla) {
    return sigla == u"EX" || util::SiglaUFValida(sigla);
}

bool ValidarCodigoMunicipio(int codigo) {
    // The code NormalizarMunicipioEndereco gives to places abroad; it would fail the state test
    // below, as 99 is not in the list.
    if (codigo == 9999999)
        return true;
    const QString s = QString::number(codigo);
    // For the listed towns the code is accepted only exactly as listed. 2201919 passes here
    // although the calculation below would give 1 as its last digit; 2201911 shares its first six
    // digits and is refused. This has to come before the check digit test.
    for (int e : kMunicipiosSemDV)
        if (QString::number(e).left(6) == s.left(6))
            return std::find(std::begin(kMunicipiosSemDV), std::end(kMunicipiosSemDV), codigo) !=
                   std::end(kMunicipiosSemDV);
    if (s.size() != 7 || !ValidarCodigoUF(s.left(2).toInt()) || s.mid(2, 4) == u"0000")
        return false;
    // Weights 1 and 2 alternate over the first six digits, and a product of two digits counts as
    // the sum of both. For 3550308: 3 + 1 + 5 + 0 + 3 + 0 = 12, and 10 - 2 gives 8, the last
    // digit.
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        const int p = util::ValorDigito(s[i]) * ((i % 2 == 0) ? 1 : 2);
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10 == util::ValorDigito(s[6]);
}

int ValidarCodigoPais(int codigo) {
    // Only the last four digits are judged, and shorter numbers are padded: 132 is looked up as
    // 0132.
    const QString c = ZerosEsquerda(QString::number(codigo).right(4), 4);
    if (std::none_of(std::begin(kPaises), std::end(kPaises),
                     [&](const char* p) { return c == QLatin1String(p); }))
        return 1;
    // For 1058: 1x4 + 0x3 + 5x2 = 14, remainder 3, and 11 - 3 gives the final 8. A remainder of 0
    // or 1 would ask for 11 or 10, which no single digit can be, so there only a final 0 is valid.
    const int s = util::SomaPonderada(QStringView(c).first(3), {4, 3, 2});
    const int r = s % 11;
    if (r > 1 || c[3] != u'0')
        return util::ValorDigito(c[3]) == 11 - r ? 0 : -1;
    return 0;
}

bool ValidarItemListaServico(int item) {
    // Both ends of a range count: 713 and 716 pass, while 714 falls in the gap between two ranges
    // and fails.
    return std::any_of(std::begin(kItensServico), std::end(kItensServico),
                       [&](const auto& f) { return item >= f.first && item <= f.second; });
}

// Model 1 is accepted in each layout, model 2 only from version 4.0 on.
bool ValidarModeloNFRef(int modelo, double versaoLayout) {
    if (versaoLayout < 4.0)
        return modelo == 1;
    return modelo == 1 || modelo == 2;
}

bool ValidarNumeroRE(const QString& numero) {
    const QString n = numero.trimmed();
    // An empty text and twelve zeros pass without the year and sequence tests.
    if (n.isEmpty() || n == u"000000000000")
        return true;
    if (n.size() != 12 || !util::SaoDigitos(n))
        return false;
    const int yy = anoCorrente2();
    const int ano = n.left(2).toInt();
    const int seq = n.mid(9, 3).toInt();
    // The year may differ from the current one by one: in 2025, 24 to 26 pass. Places 2 to 8 need
    // only be digits, and the last three may not be 000.
    return ano >= yy - 1 && ano <= yy + 1 && seq >= 1 && seq <= 999;
}

bool ValidarNumeroDrawback(const QString& numero) {
    QString d = SomenteDigitos(numero);
    // The longer form loses its first two digits, so that both forms start with a two-digit year:
    // 20251234567 is read on as 251234567.
    if (d.size() == 11)
        d = d.mid(2);
    if (d.size() != 9)
        return false;
    const int yy = anoCorrente2();
    const int ano = d.left(2).toInt();
    if (ano < yy - 2 || ano > yy + 2)
        return false;
    return util::Modulo11(QStringView(d).first(8), 2, 9) == util::ValorDigito(d[8]);
}

bool ValidarNumeroRECOPI(const QString& numero) {
    const QString n = numero.trimmed();
    if (n.size() != 20 || !util::SaoDigitos(n))
        return false;
    // The last two places are both check digits: the first covers the 18 digits before it, the
    // second covers 19, the first check digit included.
    return util::Modulo11(QStringView(n).first(18), 1, 18) == util::ValorDigito(n[18]) &&
           util::Modulo11(QStringView(n).first(19), 1, 19) == util::ValorDigito(n[19]);
}

bool ValidarNVE(const QString& nve) {
    if (nve.size() != 6)
        return false;
    // Compared with the plain ranges A-Z and a-z, so accented letters fail. Two letters and four
    // digits make a valid text, such as AB0001.
    auto letra = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    return letra(nve[0]) && letra(nve[1]) && util::SaoDigitos(QStringView(nve).mid(2));
}

bool ValidarInscricaoSUFRAMA(const QString& inscricao) {
    const QString d = SomenteDigitos(inscricao);
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 1; i <= 9; ++i)
        soma += util::ValorDigito(d[i - 1]) * (10 - i);
    int dv = 11 - soma % 11;
    if (dv > 9)
        dv = 0;
    return dv == util::ValorDigito(d[8]);
}

bool CNPJEhValido(const QString& cnpj) {
    return util::ValidarCNPJ(cnpj);
}
bool CPFEhValido(const QString& cpf) {
    return util::ValidarCPF(cpf);
}
// Fourteen characters after compacting mean a CNPJ; a text of any other length goes to the CPF
// check.
bool CNPJouCPFEhValido(const QString& documento) {
    return util::CompactarDocumento(documento).size() == 14 ? CNPJEhValido(documento)
                                                            : CPFEhValido(documento);
}
bool IEEhValida(const QString& ie, const QString& uf) {
    return util::ValidarIE(ie, uf);
}

QString CompletarCodigoComZeros(bool completar, const QString& codigo) {
    QString c = codigo.trimmed();
    // Brings one or two digits up to three: "7" becomes "007" and "12" becomes "012". Longer
    // codes, empty text and text with other characters are only trimmed.
    if (completar && util::SaoDigitos(c)) {
        if (c.size() == 1)
            c.prepend(u"00");
        else if (c.size() == 2)
            c.prepend(u'0');
    }
    return c;
}

QString BuscarNomeMunicipio(int codigo, const QString& pasta, QString& uf) {
    // Cleared first, so an unknown code leaves uf empty along with the returned name. The state
    // test then spares loading the table for a code that cannot be in a known state.
    uf.clear();
    if (!ValidarCodigoUF(QString::number(codigo).left(2).toInt()))
        return {};
    for (const Municipio& m : TabelaIBGE::instancia().carregar(pasta))
        if (m.codigo == codigo) {
            uf = m.uf;
            return m.nome;
        }
    return {};
}

int BuscarCodigoMunicipio(const QString& nome, const QString& uf, const QString& pasta) {
    const QString alvo = semAcentoMaiusculo(nome);
    const QString sigla = uf.trimmed().toUpper();
    if (alvo.isEmpty())
        return 0;
    // The name sought need only occur within the table's name, both without accents and in
    // capitals; where several fit, the first in the file wins. An empty state searches them all,
    // and 0 means no match.
    for (const Municipio& m : TabelaIBGE::instancia().carregar(pasta))
        if ((sigla.isEmpty() || m.uf == sigla) && semAcentoMaiusculo(m.nome).contains(alvo))
            return m.codigo;
    return 0;
}

TMunicipioEndereco NormalizarMunicipioEndereco(int cMun, const QString& xMun, const QString& UF, int cPais,
                                               bool normatizar, const QString& pasta) {
    // A place is abroad when its country says so; a place whose country was never given (0) is abroad
    // only when its own town or state says so, so a stored Brazilian town stays where it is.
    const bool exterior =
        cPais != 0 ? cPais != 1058 : cMun == 9999999 || UF.trimmed().compare(u"EX", Qt::CaseInsensitive) == 0;
    TMunicipioEndereco r;
    if (!exterior)
        r = {cMun, xMun, UF};
    else
        r = {9999999, QStringLiteral("EXTERIOR"), QStringLiteral("EX")};
    // At most one of the two lookups runs. A missing code is sought by name and stays 0 if nothing
    // fits; a missing name is sought by code, and that call also writes r.UF, so the state then
    // follows the code and not the argument.
    if (normatizar) {
        if (r.cMun == 0 && r.xMun != u"EXTERIOR")
            r.cMun = BuscarCodigoMunicipio(r.xMun, r.UF, pasta);
        else if (r.xMun.isEmpty() && r.cMun != 9999999)
            r.xMun = BuscarNomeMunicipio(r.cMun, pasta, r.UF);
    }
    return r;
}

QString CalcularHashCSRT(const QString& csrt, const QString& chave) {
    // The raw 20 bytes of the digest are encoded, not their hexadecimal text, which gives 28
    // characters. The order of the two parts matters: the key first would give another hash.
    return QString::fromLatin1(
        QCryptographicHash::hash((csrt + chave).toUtf8(), QCryptographicHash::Sha1).toBase64());
}

QString ExtrairElementoComNameSpace(const QString& xml, const QString& tag, const QString& nameSpace) {
    QString resultado;
    const QString fim = u"</"_qs + tag + u'>';
    // When xmlns directly follows the tag's name, the element is copied as it stands and nameSpace
    // is not used. Otherwise its start tag is rebuilt: tag "a" with namespace "n" turns <a>x</a>
    // into <a xmlns="n">x</a>, and attributes of the original start tag are not carried over.
    const qsizetype comNs = xml.indexOf(u'<' + tag + u" xmlns"_qs);
    if (comNs >= 0) {
        const qsizetype f = xml.indexOf(fim, comNs);
        if (f >= 0)
            resultado = xml.mid(comNs, f + fim.size() - comNs);
    } else {
        // First start tag of that name (followed by '>' or blank), content up to its end tag.
        qsizetype ini = -1;
        for (qsizetype p = xml.indexOf(u'<' + tag); p >= 0; p = xml.indexOf(u'<' + tag, p + 1)) {
            const qsizetype q = p + 1 + tag.size();
            // The character after the name tells the tag from a longer one with the same
            // beginning: a search for "inf" has to pass over "<info>".
            const QChar seguinte = q < xml.size() ? xml.at(q) : QChar();
            if (seguinte == u'>' || seguinte.isSpace()) {
                ini = p;
                break;
            }
        }
        if (ini >= 0) {
            const qsizetype abre = xml.indexOf(u'>', ini);
            const qsizetype f = xml.indexOf(fim, abre);
            if (abre >= 0 && f >= 0)
                resultado = u'<' + tag + u" xmlns=\""_qs + nameSpace + u"\">"_qs +
                            xml.mid(abre + 1, f - abre - 1) + fim;
        }
    }
    // The source's XML declaration is put in front of the element, so the extracted text declares
    // the same encoding. With no element found, the result stays empty.
    if (!resultado.isEmpty() && xml.trimmed().startsWith(u"<?xml")) {
        const QString t = xml.trimmed();
        resultado.prepend(t.left(t.indexOf(u"?>") + 2));
    }
    return resultado;
}

bool XmlEstaAssinado(const QString& xml) {
    return dfe::xml::ContemAssinaturaXml(xml);
}
