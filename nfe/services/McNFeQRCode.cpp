// The NFC-e QR code, its consultation address and the FS-DA contingency data of TMcNFe.
#include "dfe/util/DFeUtil.h"
#include "nfe/services/McNFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QCryptographicHash>

namespace nfe {

namespace {

// Hashes the UTF-8 bytes and gives 40 upper-case hexadecimal digits. hexMinusculo does not touch
// this result, only the fields that go into it.
QString sha1Hex(const QString& texto) {
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Encodes the characters of the text, without decoding it first: "AB" gives "4142". A base64
// digest is therefore written as the hexadecimal of its base64 letters.
QString hexa(const QString& texto) {
    return QString::fromLatin1(texto.toUtf8().toHex().toUpper());
}

// Two decimals with a point, rounded half away from zero on the exact ten-thousandths.
QString dinheiro(Currency v) {
    // raw() counts ten-thousandths. 12.345 is 123450; adding 50 and dividing by 100 gives 1235,
    // printed "12.35". For negatives the 50 is subtracted, because integer division cuts towards
    // zero: -0.005 is -50, becomes -1 and prints "-0.01".
    const qint64 r = v.raw();
    const qint64 centavos = r >= 0 ? (r + 50) / 100 : (r - 50) / 100;
    const qint64 a = centavos < 0 ? -centavos : centavos;
    // The sign is written apart because the whole part may be zero: -5 cents divided by 100 gives
    // 0 and would lose it. The padding keeps 1205 cents as "12.05" and not "12.5".
    return QString::fromLatin1(centavos < 0 ? "-" : "") + QString::number(a / 100) + u'.' +
           QString::number(a % 100).rightJustified(2, u'0');
}

// The rounding of dinheiro, left as a whole number of cents for the contingency data, which has no
// decimal point: 1234.50 gives 123450.
qint64 centavos(Currency v) {
    const qint64 r = v.raw();
    return r >= 0 ? (r + 50) / 100 : (r - 50) / 100;
}

// These states read the digest's hexadecimal text in lower case.
bool hexMinusculo(int cUF) {
    return cUF == 35 || cUF == 41 || cUF == 50;
}

QString dia(TDateTime d) {
    QDate data;
    QTime hora;
    DecodificarDataHora(d, data, hora);
    return QString::number(data.day()).rightJustified(2, u'0');
}

// The 35th digit of the access key is the emission type, and 9 is the NFC-e's offline contingency.
// The size test keeps at(34) within range for a short or empty key.
bool offline(const QString& chave) {
    return chave.size() >= 35 && chave.at(34) == u'9';
}

} // namespace

// The layout limits the setting. Up to 3.10 the result is version 0 whatever is configured, so a
// configured 2 becomes 0; above it, a configured 0 is raised to 1 and other values stand.
TpcnVersaoQrCode TMcNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, TpcnVersaoDF layout) {
    if (layout <= TpcnVersaoDF::ve310)
        return TpcnVersaoQrCode::veqr000;
    return configurada == TpcnVersaoQrCode::veqr000 ? TpcnVersaoQrCode::veqr100 : configurada;
}

QString TMcNFe::ObterURLQRCode(const TNFe& nfe) {
    bool ok = false;
    switch (VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode(),
                                DoubleToVersaoDF(ok, nfe.infNFe.versao))) {
    case TpcnVersaoQrCode::veqr200:
        return MontarQRCodeV2(nfe);
    case TpcnVersaoQrCode::veqr300:
        return MontarQRCodeV3(nfe);
    // Versions 0 and 1 share one form, the one with named parameters.
    default:
        return MontarQRCodeV1(nfe);
    }
}

QString TMcNFe::ObterURLConsultaNFCe(int cUF, TMcTipoAmbiente ambiente, double versaoLayout) {
    bool ok = false;
    // The same effective version as the QR code's, so the printed address and the code are looked
    // up for one version.
    const TpcnVersaoQrCode v =
        VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode(), DoubleToVersaoDF(ok, versaoLayout));
    return LerURLDoIni(QStringLiteral("NFCe"), CUFtoUF(cUF), ambiente, QStringLiteral("URL-ConsultaNFCe"),
                       VersaoQrCodeToDouble(v));
}

namespace {

// The shop's CSC and its id, or a clear error: a QR code under any other key would be refused by the
// authority and, worse, be forgeable.
void exigirCSC(const TGeralConfNFe& geral) {
    // toInt gives 0 for an empty or non-numeric id, so such an id is refused together with 0 and
    // negative ones.
    if (geral.CSC().isEmpty() || geral.IdCSC().toInt() <= 0)
        throw EMcNFeException(
            QStringLiteral("CSC e IdCSC não configurados: impossível gerar o QR Code da NFC-e"));
}

} // namespace

// Builds the named-parameter form. The hash covers the parameter text exactly as it appears in the
// address, so the order, letter case and formatting of the fields must be the same in both; that
// is why both are made from the one params string.
QString TMcNFe::MontarQRCodeV1(const TNFe& nfe) {
    const TGeralConfNFe& g = Configuracoes().Geral();
    exigirCSC(g);
    const QString base = LerURLDoIni(QStringLiteral("NFCe"), CUFtoUF(nfe.Ide.cUF), nfe.Ide.tpAmb,
                                     QStringLiteral("URL-QRCode"), 1.0);
    const QString chave = util::TextoId(nfe.infNFe.ID);
    // Versions 0 and 1 carry the token id with six digits ("1" is "000001").
    const QString cIdToken = QStringLiteral("%1").arg(g.IdCSC().trimmed().toInt(), 6, 10, QLatin1Char('0'));
    // A foreign id takes precedence over CNPJ or CPF. An unidentified buyer leaves this empty, and
    // the cDest parameter is then left out altogether.
    const QString cDest = (nfe.Dest.idEstrangeiro.isEmpty() ? util::CNPJouCPFCompacto(nfe.Dest.CNPJCPF)
                                                            : nfe.Dest.idEstrangeiro)
                              .trimmed();
    QString dhEmiHex = hexa(DateTimeWithTimeZone(nfe.Ide.dEmi, nfe.Ide.cUF));
    QString digValHex = hexa(nfe.signature.DigestValue);
    // Must come before params is put together, since the hash depends on the case of these digits.
    if (hexMinusculo(nfe.Ide.cUF)) {
        dhEmiHex = dhEmiHex.toLower();
        digValHex = digValHex.toLower();
    }
    QString params =
        QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + TpAmbToStr(nfe.Ide.tpAmb);
    if (!cDest.isEmpty())
        params += QStringLiteral("&cDest=") + cDest;
    params += QStringLiteral("&dhEmi=") + dhEmiHex + QStringLiteral("&vNF=") +
              dinheiro(nfe.Total.ICMSTot.vNF) + QStringLiteral("&vICMS=") +
              dinheiro(nfe.Total.ICMSTot.vICMS) + QStringLiteral("&digVal=") + digValHex +
              QStringLiteral("&cIdToken=");
    // The CSC is a secret shared with the authority: it enters the hash but not the address, where
    // only its id appears.
    const QString hash = sha1Hex(params + cIdToken + g.CSC());
    // A base address that already has a query is continued with "&".
    return base + (base.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?")) + params + cIdToken +
           QStringLiteral("&cHashQRCode=") + hash;
}

// An online note carries key, version, environment and CSC id; an offline one also carries day,
// total and digest before the id. With environment 1 and id "000001", the online text is the key
// followed by "|2|1|1|" and the hash.
QString TMcNFe::MontarQRCodeV2(const TNFe& nfe) {
    const TGeralConfNFe& g = Configuracoes().Geral();
    exigirCSC(g);
    const QString base = LerURLDoIni(QStringLiteral("NFCe"), CUFtoUF(nfe.Ide.cUF), nfe.Ide.tpAmb,
                                     QStringLiteral("URL-QRCode"), 2.0);
    const QString chave = util::TextoId(nfe.infNFe.ID);
    // Passing through a number drops leading zeros, "000001" to "1", where version 1 pads them
    // instead.
    const QString idCSC = QString::number(g.IdCSC().toInt());
    QString params = chave + QStringLiteral("|2|") + TpAmbToStr(nfe.Ide.tpAmb) + u'|';
    if (offline(chave)) {
        QString digValHex = hexa(nfe.signature.DigestValue);
        if (hexMinusculo(nfe.Ide.cUF))
            digValHex = digValHex.toLower();
        params += dia(nfe.Ide.dEmi) + u'|' + dinheiro(nfe.Total.ICMSTot.vNF) + u'|' + digValHex + u'|';
    }
    // params already ends in a bar, so the id falls into a field of its own; the CSC is joined
    // straight after it and, as in version 1, is left out of the address.
    const QString hash = sha1Hex(params + idCSC + g.CSC());
    return base + (base.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=")) + params + idCSC +
           u'|' + hash;
}

// Uses no CSC, so exigirCSC is not called. An online note needs only key, version and environment;
// an offline one adds its data and closes with a value that SSL computes over all the text before
// it.
QString TMcNFe::MontarQRCodeV3(const TNFe& nfe) {
    const QString base = LerURLDoIni(QStringLiteral("NFCe"), CUFtoUF(nfe.Ide.cUF), nfe.Ide.tpAmb,
                                     QStringLiteral("URL-QRCode"), 3.0);
    const QString chave = util::TextoId(nfe.infNFe.ID);
    QString texto = chave + QStringLiteral("|3|") + TpAmbToStr(nfe.Ide.tpAmb);
    if (offline(chave)) {
        // A CNPJ with letters is the recipient's 14-character id as it stands.
        const QString doc = util::CNPJouCPFCompacto(nfe.Dest.CNPJCPF);
        // 1 is a CNPJ, 2 a CPF, 3 a foreign id. Without a recipient both type and id stay empty,
        // but their bars are still written, so the fields after them keep their position.
        QString tipo;
        if (!nfe.Dest.idEstrangeiro.isEmpty())
            tipo = QStringLiteral("3");
        if (doc.size() == 11 && util::DocumentoDeCPF(doc))
            tipo = QStringLiteral("2");
        if (doc.size() == 14)
            tipo = QStringLiteral("1");
        const QString id = (nfe.Dest.idEstrangeiro.isEmpty() ? doc : nfe.Dest.idEstrangeiro).trimmed();
        texto += u'|' + dia(nfe.Ide.dEmi) + u'|' + dinheiro(nfe.Total.ICMSTot.vNF) + u'|' + tipo + u'|' + id;
        texto += u'|' + QString::fromLatin1(SSL().CalcHashDeTexto(texto.toUtf8(), TSSLDgst::dgstSHA1,
                                                                  TFormatoHash::fhBase64, true));
    }
    return base + (base.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=")) + texto;
}

// Joins state (2), emission type (1), document (14), total in cents (14), ICMS flag (1), ST flag
// (1) and day (2): 35 digits, with the check digit as the 36th.
QString TMcNFe::MontarDadosContingencia(const TNFe& nfe) {
    const bool exterior = nfe.Dest.EnderDest.UF == u"EX";
    QString uf;
    if (exterior)
        uf = QStringLiteral("99");
    else {
        // The state is the other party's on an outgoing note, the issuer's on an incoming one. It
        // is the first two digits of the municipality code: 3550308 gives "35".
        const int cMun =
            nfe.Ide.tpNF == TTipoNFe::tnSaida ? nfe.Dest.EnderDest.cMun : nfe.Emit.EnderEmit.cMun;
        uf = QString::number(cMun).left(2).rightJustified(2, u'0');
    }
    QString tpEmis = QStringLiteral("0");
    switch (nfe.Ide.tpEmis) {
    case TMcTipoEmissao::teContingencia:
    case TMcTipoEmissao::teFSDA:
    case TMcTipoEmissao::teSVCAN:
    case TMcTipoEmissao::teSVCRS:
        tpEmis = TpEmisToStr(nfe.Ide.tpEmis);
        break;
    default:
        break;
    }
    // The contingency data is printed as a numeric (Code 128 C) bar code of 36 digits: its layout fixes
    // the recipient's document to digits.
    const QString doc = exterior ? QString(14, u'0') : OnlyNumber(nfe.Dest.CNPJCPF).rightJustified(14, u'0');
    // A total of 1234.50 becomes "00000000123450". Each flag is 1 when the tax has a value and 2
    // when it is zero.
    QString dados = uf + tpEmis + doc +
                    QString::number(centavos(nfe.Total.ICMSTot.vNF)).rightJustified(14, u'0') +
                    (nfe.Total.ICMSTot.vICMS.raw() != 0 ? u'1' : u'2') +
                    (nfe.Total.ICMSTot.vST.raw() != 0 ? u'1' : u'2') + dia(nfe.Ide.dEmi);
    int digito = 0;
    CalcularDigitoContingencia(digito, dados);
    return dados + QString::number(digito);
}

// Modulo 11 over 35 digits, weighted 2 to 9 from the right and starting again at 2. Thirty-five
// ones add up to 185, whose remainder 9 gives digit 2. Fewer than 35 digits return false with
// digit 0; more also return false, though digit then holds the result for the first 35.
bool TMcNFe::CalcularDigitoContingencia(int& digito, const QString& texto) {
    const QString digitos = OnlyNumber(texto);
    digito = 0;
    if (digitos.size() < 35)
        return false;
    int soma = 0;
    int peso = 2;
    for (int i = 34; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    digito = resto <= 1 ? 0 : 11 - resto;
    return digitos.size() == 35;
}

} // namespace nfe
