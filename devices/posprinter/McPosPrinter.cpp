#include "devices/posprinter/McPosPrinter.h"

#include "devices/ports/McDeviceLog.h"
#include "devices/posprinter/McEscPosEpson.h"
#include "devices/posprinter/McPosImagem.h"
#include "platform/core/Relogio.h"
#include "platform/core/Texto.h"

#include <QFile>
#include <QHash>

#include <iconv.h>

void TMcPosBuffer::Add(const QByteArray& linha) {
    m_linhas << linha;
    if (OnChange)
        OnChange();
}

void TMcPosBuffer::Clear() {
    m_linhas.clear();
    if (OnChange)
        OnChange();
}

QByteArray McPosTextoSemTags(const QByteArray& texto) {
    if (!texto.contains('<'))
        return texto;
    QByteArray r;
    r.reserve(texto.size() + 32);
    for (char c : texto) {
        if (c == '<')
            r += "<ignorar_tags><</ignorar_tags>";
        else
            r += c;
    }
    return r;
}

QString McPosTextoSemTags(const QString& texto) {
    if (!texto.contains(u'<'))
        return texto;
    QString r = texto;
    return r.replace(QStringLiteral("<"), QStringLiteral("<ignorar_tags><</ignorar_tags>"));
}

namespace {
QByteArray traduzirLog(const QByteArray& s) {
    return McTraduzirBytes(s);
}

// UTF-8 sequences become Windows-1252; a byte that does not begin a valid sequence stays, so text
// already in Windows-1252 keeps its accented letters.
QByteArray paraWin1252(const QByteArray& s) {
    QByteArray r;
    r.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07;
        bool valido = extra > 0;
        for (int k = 1; valido && k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                valido = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (valido && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                       (cp >= 0xD800 && cp <= 0xDFFF)))
            valido = false;
        if (!valido) {
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        r += Utf8ParaWin1252(QString::fromUcs4(&cp, 1));
        i += extra + 1;
    }
    return r;
}

char semAcento(unsigned char c) {
    static const char* const mapa =
        //  C0..FF
        "AAAAAAACEEEEIIII"
        "DNOOOOOxOUUUUYPs"
        "aaaaaaaceeeeiiii"
        "dnooooo/ouuuuypy";
    if (c >= 0xC0)
        return mapa[c - 0xC0];
    switch (c) {
    case 0x8A:
        return 'S';
    case 0x8C:
        return 'O';
    case 0x8E:
        return 'Z';
    case 0x9A:
        return 's';
    case 0x9C:
        return 'o';
    case 0x9E:
        return 'z';
    case 0x9F:
        return 'Y';
    default:
        return 0;
    }
}

// Windows-1252 to a DOS code page, byte by byte through a table built once with iconv. A character the
// page cannot hold prints plain (ã as a) or as '?': decided here, since the C library's own
// substitution follows the process locale.
QByteArray iconvDe1252(const QByteArray& s, const char* destino) {
    static QHash<QByteArray, QByteArray> tabelas;
    QByteArray& tabela = tabelas[destino];
    if (tabela.isEmpty()) {
        tabela.resize(256);
        iconv_t cd = iconv_open(destino, "CP1252");
        for (int b = 0; b < 256; ++b) {
            char origem = static_cast<char>(b);
            char saida[8];
            char* in = &origem;
            size_t inLeft = 1;
            char* out = saida;
            size_t outLeft = sizeof saida;
            size_t r = static_cast<size_t>(-1);
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                r = iconv(cd, &in, &inLeft, &out, &outLeft);
            }
            if (r == 0 && out - saida == 1) {
                tabela[b] = saida[0];
            } else {
                const char plana = semAcento(static_cast<unsigned char>(b));
                tabela[b] = b < 0x80 ? static_cast<char>(b) : plana ? plana : '?';
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    QByteArray r = s;
    for (char& c : r) c = tabela[static_cast<unsigned char>(c)];
    return r;
}

int inteiroOu(const QByteArray& s, int padrao) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    return ok ? v : padrao;
}

// "0" false, other numbers true, and the words true and false; anything else keeps the value.
bool booleanoOu(const QByteArray& s, bool padrao) {
    const QByteArray t = s.trimmed().toLower();
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? v != 0 : padrao;
}

bool soDigitos(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

TMcPosPrinter::TMcPosPrinter() : m_device(std::make_unique<TMcDevice>()) {
    m_device->SetTimeOutMilissegundos(300);
    m_setProprio = std::make_unique<TMcPosPrinterClass>(this);
    m_setProprio->RazaoColunaFonte = {1.0, 1.0};
    m_set = m_setProprio.get();
    RegistrarTags();
    m_tagProcessor.OnTraduzirTag = [this](const QByteArray& t, QByteArray& r) { TraduzirTag(t, r); };
    m_tagProcessor.OnTraduzirTagBloco = [this](const QByteArray& t, const QByteArray& c, QByteArray& r) {
        TraduzirTagBloco(t, c, r);
    };
    m_tagProcessor.OnAdicionarComando = [this](const QByteArray& c) { AdicionarComando(c); };
    Buffer.OnChange = [this] { BufferMudou(); };
}

TMcPosPrinter::~TMcPosPrinter() {
    Buffer.OnChange = nullptr;
    m_setProprio.reset();
}

void TMcPosPrinter::RegistrarTags() {
    m_tagProcessor.AdicionarTags({"<e>",   "</e>", "<a>",   "</a>",  "<n>",   "</n>",  "<s>",
                                  "</s>",  "<c>",  "</c>",  "<i>",   "</i>",  "</fn>", "</fa>",
                                  "</fb>", "<in>", "</in>", "</ae>", "</ce>", "</ad>"},
                                 {QStringLiteral("Liga Expandido"),
                                  QStringLiteral("Desliga Expandido"),
                                  QStringLiteral("Liga Altura Dupla"),
                                  QStringLiteral("Desliga Altura Dupla"),
                                  QStringLiteral("Liga Negrito"),
                                  QStringLiteral("Desliga Negrito"),
                                  QStringLiteral("Liga Sublinhado"),
                                  QStringLiteral("Desliga Sublinhado"),
                                  QStringLiteral("Liga Condensado"),
                                  QStringLiteral("Desliga Condensado"),
                                  QStringLiteral("Liga Italico"),
                                  QStringLiteral("Desliga Italico"),
                                  QStringLiteral("Fonte Normal"),
                                  QStringLiteral("Liga Fonte Tipo A (normal)"),
                                  QStringLiteral("Liga Fonte Tipo B (condensada)"),
                                  QStringLiteral("Liga Fonte Invertida (Fundo Preto)"),
                                  QStringLiteral("Desliga Fonte Invertida"),
                                  QStringLiteral("Liga Alinhamento a Esquerda"),
                                  QStringLiteral("Liga Alinhamento ao Centro"),
                                  QStringLiteral("Liga Alinhamento a Direita")},
                                 false);
    m_tagProcessor.AdicionarTags({"</linha_simples>", "</linha_dupla>", "</pular_linhas>"},
                                 {QStringLiteral("Imprime Linha Simples"),
                                  QStringLiteral("Imprime Linha Dupla"),
                                  QStringLiteral("Pula N Linhas de acordo com propriedade do componente")},
                                 false);
    m_tagProcessor.AdicionarTags(
        {"</logo>", "</corte>", "</corte_parcial>", "</corte_total>", "</abre_gaveta>", "</beep>", "</zera>",
         "</lf>", "</cr>", "</reset>"},
        {QStringLiteral("Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)"),
         QStringLiteral("Efetua Corte, conforme configuração de \"TipoCorte\""),
         QStringLiteral("Efetua Corte Parcial no Papel (não disponivel em alguns modelos)"),
         QStringLiteral("Efetua Corte Total no papel"),
         QStringLiteral("Aciona a abertura da Gaveta de Dinheiro"),
         QStringLiteral("Emite um Beep na Impressora (não disponivel em alguns modelos)"),
         QStringLiteral("Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço "
                        "entre Linhas"),
         QStringLiteral("Pula para a própxima linha"), QStringLiteral("Retorna para o Inicio da Linha"),
         QStringLiteral("Reseta as configurações de Fonte Alinhamento")},
        false);
    m_tagProcessor.AdicionarTags({"<ad>", "<ae>", "<ce>"},
                                 {QStringLiteral("Texto Alinhado a Direita"),
                                  QStringLiteral("Texto Alinhado a Esquerda"),
                                  QStringLiteral("Texto Centralizado")},
                                 true);
    m_tagProcessor.AdicionarTags(
        {"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>", "<code93>", "<code128>", "<upca>",
         "<upce>", "<codabar>", "<msi>", "<code128a>", "<code128b>", "<code128c>"},
        {QStringLiteral("Cod.Barras EAN8 - 7 numeros e 1 dig.verificador"),
         QStringLiteral("Cod.Barras EAN13 - 12 numeros e 1 dig.verificador"),
         QStringLiteral("Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre"),
         QStringLiteral("Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR"),
         QStringLiteral("Cod.Barras Code11 - apenas números, tamanho livre"),
         QStringLiteral("Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre"),
         QStringLiteral("Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre"),
         QStringLiteral("Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre"),
         QStringLiteral("Cod.Barras UPCA - 11 numeros e 1 dig.verificador"),
         QStringLiteral("Cod.Barras UPCE - 11 numeros e 1 dig.verificador"),
         QStringLiteral("Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre"),
         QStringLiteral("Cod.Barra MSI - Apenas números, 1 dígito verificador"),
         QStringLiteral("Cod.Barras Code128 - Subtipo A"),
         QStringLiteral("Cod.Barras Code128 - Subtipo B (padrão) = <code128>"),
         QStringLiteral("Cod.Barras Code128 - Subtipo C (informar valores em BCD)")},
        true);
    struct Um {
        const char* tag;
        const char* ajuda;
        bool bloco;
    };
    static const Um resto[] = {
        {"<qrcode>", "Cod.Barras QrCode", true},
        {"<abre_gaveta>", "Abertura de Gaveta Específica (1 ou 2)", true},
        {"<barra_mostrar>", "Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM", true},
        {"<barra_largura>", "Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)", true},
        {"<barra_altura>", "Configura a Altura do Cod.Barras: 0 a 255. (0=default)", true},
        {"<qrcode>", "Imprime QRCode de acordo com \"ConfigQRCode\"", true},
        {"<qrcode_tipo>", "Configura o Tipo de QRCode: 1,2", true},
        {"<qrcode_largura>", "Configura a Largura do QRCode: 1 a 16", true},
        {"<qrcode_error>", "Configura o Error Level do QRCode: 0 a 3", true},
        {"<bmp>",
         "Imprime Imagem BMP monocromática. Conteúdo pode ser: Path da Imagem, Stream em Base64 ou AscII Art "
         "(0 e 1)",
         true},
        {"<mp>", "Liga Modo de Impressão em Página (em memória)", false},
        {"</mp>", "Desliga Modo de Impressão Página (em memória)", false},
        {"</mp_imprimir>", "Comanda a Impressão da Página na memória", false},
        {"<mp_direcao>",
         "Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo",
         true},
        {"<mp_esquerda>", "Posição Inicial Horizontal Modo Página (Esquerda)", true},
        {"<mp_topo>", "Posição Inicial Vertical Modo Página (Topo)", true},
        {"<mp_largura>", "Largura da Região no Modo Página", true},
        {"<mp_altura>", "Altura da Região no Modo Página", true},
        {"<mp_espaco>", "Espaço entre Linhas na Região no Modo Página", true},
        {"</mp_configurar>", "Envia a configuração de Coordenadas da Região e direção do Modo Página", false},
        {"<mp_pos>", "Define Posição X,Y no Modo Página", true},
        {"<logo_imprimir>", "Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)", true},
        {"<logo_kc1>", "Configura a posição KC1 do Logo a ser impresso. Ex: 0=48", true},
        {"<logo_kc2>", "Configura a posição KC2 do Logo a ser impresso. Ex: 1=49", true},
        {"<logo_fatorx>", "Configura o aumento Horizonal do Logo, de 1 a 4", true},
        {"<logo_fatory>", "Configura o aumento Vertical do Logo, de 1 a 4", true},
        {"<ignorar_tags>", "Ignora todas as Tags contidas no Bloco", true},
    };
    for (const Um& u : resto) {
        TMcTag* t = m_tagProcessor.Tags().Nova();
        t->SetNome(u.tag);
        t->Ajuda = QString::fromUtf8(u.ajuda);
        t->EhBloco = u.bloco;
    }
}

void TMcPosPrinter::SetModelo(TMcPosPrinterModelo valor) {
    if (valor == m_modelo)
        return;
    if (m_ativo)
        Desativar();
    GravarLog("SetModelo(" + NomeModelo(valor).toLatin1() + ")", false, true);
    if (valor == TMcPosPrinterModelo::ppExterno && !ModeloExterno)
        throw EPosPrinterException(QStringLiteral("Nenhum Modelo Externo atribuído"));
    std::unique_ptr<TMcPosPrinterClass> novo;
    switch (valor) {
    case TMcPosPrinterModelo::ppTexto:
        novo = std::make_unique<TMcPosPrinterClass>(this);
        novo->RazaoColunaFonte = {1.0, 1.0};
        break;
    case TMcPosPrinterModelo::ppEscPosEpson:
        novo = std::make_unique<TMcEscPosEpson>(this);
        break;
    case TMcPosPrinterModelo::ppExterno:
        break;
    default:
        // The other command sets are not carried by this build.
        throw EPosPrinterException(
            QStringLiteral("Modelo de impressora não disponível: %1").arg(NomeModelo(valor)));
    }
    if (m_set == ModeloExterno && ModeloExterno)
        OnEnviarStringDevice = m_onEnviarStringDeviceSalvo;
    m_setProprio = std::move(novo);
    m_set = m_setProprio ? m_setProprio.get() : ModeloExterno;
    m_modelo = valor;
}

int TMcPosPrinter::Colunas() const {
    if (FonteStatus.Contem(TMcPosTipoFonte::ftCondensado))
        return static_cast<int>(ColunasFonteNormal / m_set->RazaoColunaFonte.Condensada);
    if (FonteStatus.Contem(TMcPosTipoFonte::ftExpandido))
        return static_cast<int>(ColunasFonteNormal / m_set->RazaoColunaFonte.Expandida);
    return ColunasFonteNormal;
}

void TMcPosPrinter::SetAtivo(bool v) {
    if (v == m_ativo)
        return;
    if (v)
        Ativar();
    else
        Desativar();
}

void TMcPosPrinter::ZerarInfo() {
    m_infoGuilhotina = m_infoCheque = m_infoAutenticacao = m_infoMICR = -2;
}

void TMcPosPrinter::Ativar() {
    if (m_ativo)
        return;
    const QByteArray agora =
        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")).toLatin1();
    const QByteArray traco(80, '-');
    QByteArray bloco = "\r\n" + traco + "\r\nATIVAR - " + agora +
                       "\r\n  - Modelo.: " + m_set->ModeloStr.toLatin1() +
                       "\r\n  - TimeOut: " + QByteArray::number(m_device->TimeOutMilissegundos()) +
                       " milissegundos\r\n  - Porta..: " + Porta().toUtf8() +
                       "\r\n  - Tipo...: " + NomeDeviceType(m_device->DeviceType()).mid(2, 20).toLatin1();
    if (m_device->EhSerial())
        bloco += "\r\n  - Params.: " + m_device->DeviceToString(false).toLatin1();
    bloco += "\r\n" + traco + "\r\n";
    GravarLog(bloco, false, false);

    uint8_t tipo = 1;
    int protocolo = 0;
    m_device->DetectarDispositivoUSB(tipo, protocolo);
    if (tipo >= 2)
        throw EPosPrinterException(
            QStringLiteral("Porta: %1 não está conectada a uma Impressora").arg(Porta()));
    if (protocolo > 0)
        SetModelo(static_cast<TMcPosPrinterModelo>(protocolo));

    m_device->Ativar();
    m_ativo = true;
    m_set->Configurar();
    ImpressoraInicializada = false;
    ZerarInfo();
}

void TMcPosPrinter::Desativar() {
    if (!m_ativo)
        return;
    const QByteArray agora =
        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")).toLatin1();
    const QByteArray traco(80, '-');
    GravarLog("\r\n" + traco + "\r\nDESATIVAR - " + agora + "\r\n" + traco + "\r\n", false, false);
    m_device->Desativar();
    m_ativo = false;
    ImpressoraInicializada = false;
    ZerarInfo();
}

void TMcPosPrinter::AtivarPorta() {
    if (m_device->Ativo())
        return;
    GravarLog("Ativando a porta: " + Porta().toUtf8(), false, true);
    m_device->Ativar();
}

void TMcPosPrinter::DesativarPorta() {
    if (!m_device->Ativo())
        return;
    GravarLog("Desativando a porta: " + Porta().toUtf8(), false, true);
    m_device->Desativar();
    // A printer behind a port that was closed is taken to have forgotten its set-up.
    if (!m_device->EhSerial())
        ImpressoraInicializada = false;
}

void TMcPosPrinter::BufferMudou() {
    if (LinhasBuffer > 0 && Buffer.Count() > LinhasBuffer) {
        GravarLog("Esvaziando Buffer: " + QByteArray::number(Buffer.Count()) + " linhas", false, true);
        Imprimir({}, false, true, true, 1);
    }
}

void TMcPosPrinter::Imprimir(const QByteArray& AString, bool PulaLinha, bool DecodificarTags,
                             bool CodificarPagina, int Copias) {
    QByteArray t;
    try {
        if (!ControlePorta && !m_ativo)
            throw EPosPrinterException(QStringLiteral("Não está Ativo"));
        if (!m_ativo)
            Ativar();
        if (VerificarImpressora) {
            const TMcPosStatus st = LerStatusImpressora(1);
            const char* erro = nullptr;
            if (st.Contem(TMcPosTipoStatus::stTampaAberta))
                erro = "com Tampa Aberta";
            else if (st.Contem(TMcPosTipoStatus::stSemPapel))
                erro = "Sem Papel";
            else if (st.Contem(TMcPosTipoStatus::stOffLine))
                erro = "Desligada";
            else if (st.Contem(TMcPosTipoStatus::stErro))
                erro = "em Erro";
            if (erro)
                throw EPosPrinterException(QStringLiteral("Impressora ") + QString::fromLatin1(erro));
        }
        t = Buffer.Linhas().join(m_set->Cmd.PuloDeLinha);
    } catch (...) {
        Buffer.Clear();
        throw;
    }
    Buffer.Clear();
    t += AString;
    GravarLog("Imprimir, Copias:" + QByteArray::number(Copias) + ", DecodificarTags:" +
                  (DecodificarTags ? "SIM" : "NAO") + ", TraduzirTags:" + (TraduzirTags() ? "SIM" : "NAO"),
              false, true);
    GravarLog(t, true, true);
    if (CodificarPagina)
        t = CodificarPaginaDeCodigo(t);
    const QByteArray pulo = m_set->Cmd.PuloDeLinha;
    if (pulo != "\r\n")
        t.replace("\r\n", pulo);
    if (pulo != "\r")
        t.replace("\r", pulo);
    if (pulo != "\n")
        t.replace("\n", pulo);
    if (PulaLinha)
        t += pulo;
    if (DecodificarTags)
        t = DecodificarTagsFormatacao(t);
    for (int i = 0; i < Copias; ++i)
        EnviarStringDevice(t);
}

void TMcPosPrinter::ImprimirCmd(const QByteArray& AString) {
    if (Buffer.Count() > 0)
        Imprimir({}, false, true, true, 1);
    if (!AString.isEmpty())
        EnviarStringDevice(AString);
}

void TMcPosPrinter::AbrirGaveta(int NumGaveta) {
    GravarLog("AbrirGaveta", false, true);
    ImprimirCmd(m_set->ComandoGaveta(NumGaveta));
    Relogio::atual().esperar(500);
}

bool TMcPosPrinter::PortaLeRespostas() const {
    const TMcDeviceType t = m_device->DeviceType();
    return t != TMcDeviceType::dtFile && t != TMcDeviceType::dtParallel && t != TMcDeviceType::dtRawPrinter;
}

TMcPosStatus TMcPosPrinter::LerStatusImpressora(int Tentativas) {
    if (Tentativas < 2)
        Tentativas = 1;
    GravarLog("LerStatusImpressora( " + QByteArray::number(Tentativas) + " )", false, true);
    TMcPosStatus status;
    if (!PortaLeRespostas()) {
        status.Incluir(TMcPosTipoStatus::stApenasEscrita);
    } else {
        const bool estava = m_ativo;
        auto restaurar = [&] {
            SetAtivo(estava);
            if (ControlePorta)
                DesativarPorta();
        };
        try {
            Ativar();
            AtivarPorta();
            for (int i = 0; i < Tentativas; ++i) {
                status = TMcPosStatus();
                m_set->LerStatus(status);
                if (!status.Contem(TMcPosTipoStatus::stErroLeitura))
                    break;
            }
            if (ConfigGaveta.SinalInvertido)
                status.Alternar(TMcPosTipoStatus::stGavetaAberta);
        } catch (...) {
            restaurar();
            throw;
        }
        restaurar();
    }
    QByteArray nomes;
    for (int s = 0; s <= static_cast<int>(TMcPosTipoStatus::stBOF); ++s)
        if (status.Contem(static_cast<TMcPosTipoStatus>(s)))
            nomes += NomeTipoStatus(static_cast<TMcPosTipoStatus>(s)).toLatin1() + ", ";
    if (!nomes.isEmpty())
        GravarLog("   " + nomes, false, true);
    return status;
}

QByteArray TMcPosPrinter::LerInfoImpressora() {
    GravarLog("LerInfoImpressora", false, true);
    if (!PortaLeRespostas())
        throw EPosPrinterException(QStringLiteral("Leitura de Informações não disponível na porta: ") +
                                   NomeDeviceType(m_device->DeviceType()));
    const bool estava = m_ativo;
    auto restaurar = [&] {
        SetAtivo(estava);
        if (ControlePorta)
            DesativarPorta();
    };
    QByteArray r;
    try {
        Ativar();
        AtivarPorta();
        r = m_set->LerInfo();
        if (!r.isEmpty())
            GravarLog("   " + r, true, true);
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    return r;
}

void TMcPosPrinter::LerInfoValores() {
    if (!PortaLeRespostas()) {
        m_infoGuilhotina = m_infoCheque = m_infoAutenticacao = m_infoMICR = -1;
        return;
    }
    const QList<QByteArray> linhas = LerInfoImpressora().split('\n');
    auto valor = [&](const QByteArray& chave) {
        for (QByteArray l : linhas) {
            if (l.endsWith('\r'))
                l.chop(1);
            if (l.startsWith(chave + '=')) {
                bool ok = false;
                const int v = l.mid(chave.size() + 1).trimmed().toInt(&ok);
                return ok ? v : 0;
            }
        }
        return 0;
    };
    m_infoGuilhotina = valor("Guilhotina");
    m_infoCheque = valor("Cheque");
    m_infoAutenticacao = valor("Autenticacao");
    m_infoMICR = valor(" MICR");
}

int TMcPosPrinter::InfoCheque() {
    if (m_infoCheque < -1)
        LerInfoValores();
    return m_infoCheque;
}
int TMcPosPrinter::InfoGuilhotina() {
    return m_infoGuilhotina;
}
int TMcPosPrinter::InfoAutenticacao() {
    return m_infoAutenticacao;
}
int TMcPosPrinter::InfoMICR() {
    return m_infoMICR;
}

QByteArray TMcPosPrinter::TxRx(const QByteArray& ACmd, uint8_t BytesToRead, int ATimeOut,
                               bool WaitForTerminator) {
    m_device->Limpar();
    GravarLog("TX -> " + ACmd, true, true);
    if (ATimeOut == 0) {
        ATimeOut = m_device->TimeOutMilissegundos();
        if (m_device->EhTCP() && ATimeOut < 1500)
            ATimeOut = 1500;
    }
    const int timeOutSalvo = m_device->TimeOutMilissegundos();
    const int intervaloSalvo = m_device->SendBytesInterval();
    QByteArray r;
    try {
        m_device->SetTimeOutMilissegundos(ATimeOut);
        if (!ACmd.isEmpty()) {
            m_device->SetSendBytesInterval(0);
            m_device->EnviaString(ACmd);
            Relogio::atual().esperar(10);
        }
        if (WaitForTerminator)
            r = m_device->LeString(ATimeOut, 0, QByteArray(1, static_cast<char>(BytesToRead)));
        else
            r = m_device->LeString(ATimeOut, BytesToRead, {});
    } catch (...) {
        m_device->SetTimeOutMilissegundos(timeOutSalvo);
        m_device->SetSendBytesInterval(intervaloSalvo);
        throw;
    }
    m_device->SetTimeOutMilissegundos(timeOutSalvo);
    m_device->SetSendBytesInterval(intervaloSalvo);
    GravarLog("RX <- " + r, true, true);
    return r;
}

void TMcPosPrinter::EnviarStringDevice(QByteArray AString) {
    if (AString.isEmpty())
        return;
    AtivarPorta();
    if (!ImpressoraInicializada) {
        const QByteArray i = m_set->ComandoInicializa();
        ImpressoraInicializada = i.isEmpty() || AString.contains(i);
        if (!ImpressoraInicializada && AString != m_set->Cmd.Zera) {
            GravarLog("EnviarStringDevice - Inicializando: " + i, true, true);
            AString = i + AString;
            ImpressoraInicializada = true;
        }
    }
    bool tratado = false;
    if (OnEnviarStringDevice)
        OnEnviarStringDevice(AString, tratado);
    try {
        if (tratado) {
            GravarLog("OnEnviarStringDevice(" + AString + ")", true, true);
        } else {
            GravarLog("EnviarStringDevice(" + AString + ")", true, true);
            m_device->EnviaString(AString);
        }
    } catch (...) {
        if (ControlePorta)
            DesativarPorta();
        throw;
    }
    if (ControlePorta)
        DesativarPorta();
}

QByteArray TMcPosPrinter::DecodificarTagsFormatacao(const QByteArray& ABinaryString) {
    QByteArray texto = ABinaryString;
    m_set->AntesDecodificarTags(texto);
    QByteArray r = m_tagProcessor.DecodificarTagsFormatacao(texto);
    m_set->DepoisDecodificarTags(r);
    return r;
}

QByteArray TMcPosPrinter::CodificarPaginaDeCodigo(const QByteArray& ATexto) const {
    const QByteArray w = paraWin1252(ATexto);
    switch (PaginaDeCodigo) {
    case TMcPosPaginaCodigo::pc437:
        return iconvDe1252(w, "CP437");
    case TMcPosPaginaCodigo::pc850:
        return iconvDe1252(w, "CP850");
    case TMcPosPaginaCodigo::pc852:
        return iconvDe1252(w, "CP852");
    case TMcPosPaginaCodigo::pc860:
        return iconvDe1252(w, "CP860");
    case TMcPosPaginaCodigo::pcUTF8:
        return Win1252ParaUtf8(w).toUtf8();
    case TMcPosPaginaCodigo::pc1252:
        return w;
    case TMcPosPaginaCodigo::pcNone:
        break;
    }
    QByteArray r = w;
    for (char& c : r) {
        const auto b = static_cast<unsigned char>(c);
        if (const char s = semAcento(b))
            c = s;
        else if ((b < 0x20 || b > 0x7E) && b != 0x08 && b != 0x0A && b != 0x0D)
            c = ' ';
    }
    return r;
}

void TMcPosPrinter::GravarLog(const QByteArray& AString, bool Traduz, bool AdicionaTempo) {
    const QByteArray texto = Traduz ? traduzirLog(AString) : AString;
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(texto, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    if (AdicionaTempo) {
        McGravarLinhaLog(ArqLOG, texto, " - ");
        return;
    }
    QFile f(ArqLOG);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(texto + "\r\n");
}

void TMcPosPrinter::TraduzirTag(const QByteArray& ATag, QByteArray& TagTraduzida) {
    TagTraduzida.clear();
    if (m_set->TagsNaoSuportadas.contains(QString::fromLatin1(ATag)))
        return;
    const TMcPosComandos& c = m_set->Cmd;
    using F = TMcPosTipoFonte;
    struct Fonte {
        const char* liga;
        const char* desliga;
        F tipo;
    };
    static const Fonte fontes[] = {{"<e>", "</e>", F::ftExpandido},   {"<a>", "</a>", F::ftAlturaDupla},
                                   {"<n>", "</n>", F::ftNegrito},     {"<s>", "</s>", F::ftSublinhado},
                                   {"<c>", "</c>", F::ftCondensado},  {"<i>", "</i>", F::ftItalico},
                                   {"<in>", "</in>", F::ftInvertido}, {"</fb>", "</fa>", F::ftFonteB}};
    const Fonte* fonte = nullptr;
    bool ligar = false;
    for (const Fonte& f : fontes) {
        if (ATag == f.liga)
            fonte = &f, ligar = true;
        else if (ATag == f.desliga)
            fonte = &f, ligar = false;
        if (fonte)
            break;
    }
    QByteArray r;
    if (!m_set->TraduzirTagExtra(ATag, r)) {
        if (fonte)
            r = m_set->ComandoFonte(fonte->tipo, ligar);
        else if (ATag == "</fn>")
            r = c.FonteNormal;
        else if (ATag == "</ae>")
            r = c.AlinhadoEsquerda;
        else if (ATag == "</ce>")
            r = c.AlinhadoCentro;
        else if (ATag == "</ad>")
            r = c.AlinhadoDireita;
        else if (ATag == "</linha_simples>")
            r = QByteArray(Colunas(), '-');
        else if (ATag == "</linha_dupla>")
            r = QByteArray(Colunas(), '=');
        else if (ATag == "</pular_linhas>")
            r = m_set->ComandoPuloLinhas(LinhasEntreCupons);
        else if (ATag == "</logo>")
            r = ConfigLogo.IgnorarLogo ? QByteArray() : m_set->ComandoLogo();
        else if (ATag == "</corte_parcial>" ||
                 (ATag == "</corte>" && TipoCorte == TMcPosTipoCorte::ctParcial))
            r = m_set->ComandoPuloLinhas(LinhasEntreCupons) + (CortaPapel ? c.CorteParcial : QByteArray());
        else if (ATag == "</corte_total>" || ATag == "</corte>")
            r = m_set->ComandoPuloLinhas(LinhasEntreCupons) + (CortaPapel ? c.CorteTotal : QByteArray());
        else if (ATag == "</abre_gaveta>")
            r = m_set->ComandoGaveta(1);
        else if (ATag == "</beep>")
            r = c.Beep;
        else if (ATag == "</zera>")
            r = c.Zera + m_set->ComandoInicializa();
        else if (ATag == "</lf>")
            r = m_set->ComandoPuloLinhas(1);
        else if (ATag == "</cr>")
            r = "\r";
        else if (ATag == "</reset>")
            r = c.Zera;
        else if (ATag == "<mp>")
            r = c.LigaModoPagina;
        else if (ATag == "</mp>")
            r = c.ImprimePagina + c.DesligaModoPagina;
        else if (ATag == "</mp_imprimir>")
            r = c.ImprimePagina;
        else if (ATag == "</mp_configurar>")
            r = m_set->ComandoConfiguraModoPagina();
    }
    // The state follows the tag even when the printer has no bytes for it.
    if (fonte) {
        if (ligar)
            FonteStatus.Incluir(fonte->tipo);
        else
            FonteStatus.Excluir(fonte->tipo);
    } else if (ATag == "</fn>") {
        for (F f : {F::ftCondensado, F::ftExpandido, F::ftNegrito, F::ftSublinhado, F::ftInvertido,
                    F::ftItalico, F::ftFonteB, F::ftAlturaDupla})
            FonteStatus.Excluir(f);
    } else if (ATag == "</zera>" || ATag == "</reset>") {
        const bool b = FonteStatus.Contem(F::ftFonteB);
        FonteStatus = TMcPosFonte{F::ftNormal};
        if (b)
            FonteStatus.Incluir(F::ftFonteB);
        ImpressoraInicializada = ATag == "</zera>";
    } else if (ATag == "</ae>") {
        Alinhamento = 0;
    } else if (ATag == "</ce>") {
        Alinhamento = 1;
    } else if (ATag == "</ad>") {
        Alinhamento = 2;
    } else if (ATag == "<mp>") {
        ModoPaginaLigado = true;
    } else if (ATag == "</mp>") {
        ModoPaginaLigado = false;
    }
    TagTraduzida = r;
    GravarLog("TraduzirTag(" + ATag + ") -> " + r, true, true);
}

QByteArray TMcPosPrinter::AjustarCodBarras(const QByteArray& ABarCode, const QByteArray& ABarCodeTag) {
    auto digitos = [&] {
        QByteArray d;
        for (char c : ABarCode)
            if (soDigitos(c))
                d += c;
        return d;
    };
    auto ajustar = [](QByteArray d, int n) {
        return d.size() >= n ? d.left(n) : QByteArray(n - d.size(), '0') + d;
    };
    QByteArray r;
    const QByteArray& t = ABarCodeTag;
    if (t == "<upca>")
        r = ajustar(digitos(), 11);
    else if (t == "<ean13>")
        r = ajustar(digitos(), 12);
    else if (t == "<ean8>")
        r = ajustar(digitos(), 7);
    else if (t == "<upce>" || t == "<code128c>" || t == "<std>" || t == "<code11>" || t == "<msi>")
        r = digitos();
    else if (t == "<inter>") {
        r = digitos();
        if (r.size() % 2)
            r.prepend('0');
    } else if (t == "<code39>") {
        for (char c : ABarCode)
            if (soDigitos(c) || (c >= 'A' && c <= 'Z') || QByteArray(" $%*+-./").contains(c))
                r += c;
    } else if (t == "<code93>") {
        for (char c : ABarCode)
            if (static_cast<unsigned char>(c) <= 0x7F)
                r += c;
    } else if (t == "<codabar>") {
        for (char c : ABarCode)
            if (soDigitos(c) || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd') ||
                QByteArray("$+-./:").contains(c))
                r += c;
    } else {
        r = ABarCode;
    }
    return r.left(255);
}

QByteArray TMcPosPrinter::ProcessarComandoBMP(const QByteArray& ConteudoBloco) {
    qsizetype i = 0, j = ConteudoBloco.size();
    while (i < j && static_cast<unsigned char>(ConteudoBloco.at(i)) < 33)
        ++i;
    while (j > i && static_cast<unsigned char>(ConteudoBloco.at(j - 1)) < 33)
        --j;
    const QByteArray s = ConteudoBloco.mid(i, j - i);
    if (s.isEmpty())
        return {};
    const QByteArray inicio = s.left(10);
    if (std::all_of(inicio.begin(), inicio.end(), soDigitos)) {
        const McRaster r = McAsciiArtParaRaster(s);
        if (r.dados.isEmpty() || r.largura <= 0 || r.altura <= 0)
            return {};
        return m_set->ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
    }
    auto ehBase64 = [](const QByteArray& b) {
        if (b.size() % 4 != 0)
            return false;
        qsizetype fim = b.size();
        int iguais = 0;
        while (fim > 0 && b.at(fim - 1) == '=' && iguais < 2)
            --fim, ++iguais;
        for (qsizetype k = 0; k < fim; ++k) {
            const char c = b.at(k);
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || soDigitos(c) || c == '+' || c == '/'))
                return false;
        }
        return true;
    };
    if (ehBase64(s))
        return m_set->ComandoImprimirImagemStream(QByteArray::fromBase64(s));
    return m_set->ComandoImprimirImagemArquivo(QString::fromUtf8(s));
}

QByteArray TMcPosPrinter::ProcessarPosicionaXY(const QByteArray& ConteudoBloco) {
    const qsizetype v = ConteudoBloco.indexOf(',');
    const int x = inteiroOu(v < 0 ? ConteudoBloco : ConteudoBloco.left(v), 0);
    const int y = v < 0 ? 0 : inteiroOu(ConteudoBloco.mid(v + 1), 0);
    return m_set->ComandoPosicionaModoPagina(QPoint(x, y));
}

void TMcPosPrinter::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                     QByteArray& BlocoTraduzido) {
    BlocoTraduzido = ConteudoBloco;
    if (m_set->TagsNaoSuportadas.contains(QString::fromLatin1(ATag)))
        return;
    if (m_set->TraduzirTagBlocoExtra(ATag, ConteudoBloco, BlocoTraduzido))
        return;
    const QByteArray& c = ConteudoBloco;
    QByteArray r = c;
    const int col = Colunas();
    const qsizetype l = c.size();
    static const QList<QByteArray> barras = {
        "<ean8>", "<ean13>", "<std>",     "<inter>", "<code11>",   "<code39>",   "<code93>",  "<code128>",
        "<upca>", "<upce>",  "<codabar>", "<msi>",   "<code128a>", "<code128b>", "<code128c>"};
    if (ATag == "<ae>")
        r = l < col ? c + QByteArray(col - l, ' ') : c.left(col);
    else if (ATag == "<ad>")
        r = l < col ? QByteArray(col - l, ' ') + c : c.left(col);
    else if (ATag == "<ce>") {
        if (l < col) {
            const qsizetype antes = (col - l) / 2;
            r = QByteArray(antes, ' ') + c + QByteArray(col - l - antes, ' ');
        } else {
            r = c.left(col);
        }
    } else if (barras.contains(ATag))
        r = m_set->ComandoCodBarras(ATag, AjustarCodBarras(c, ATag));
    else if (ATag == "<qrcode>")
        r = m_set->ComandoQrCode(c);
    else if (ATag == "<abre_gaveta>")
        r = m_set->ComandoGaveta(inteiroOu(c, 1));
    else if (ATag == "<bmp>")
        r = ProcessarComandoBMP(c);
    else if (ATag == "<mp_pos>")
        r = ProcessarPosicionaXY(c);
    else {
        r.clear();
        if (ATag == "<barra_mostrar>")
            ConfigBarras.MostrarCodigo = booleanoOu(c, ConfigBarras.MostrarCodigo);
        else if (ATag == "<barra_largura>")
            ConfigBarras.LarguraLinha = inteiroOu(c, ConfigBarras.LarguraLinha);
        else if (ATag == "<barra_altura>")
            ConfigBarras.Altura = inteiroOu(c, ConfigBarras.Altura);
        else if (ATag == "<qrcode_tipo>")
            ConfigQRCode.SetTipo(inteiroOu(c, ConfigQRCode.Tipo()));
        else if (ATag == "<qrcode_largura>")
            ConfigQRCode.SetLarguraModulo(inteiroOu(c, ConfigQRCode.LarguraModulo()));
        else if (ATag == "<qrcode_error>")
            ConfigQRCode.SetErrorLevel(inteiroOu(c, ConfigQRCode.ErrorLevel()));
        else if (ATag == "<mp_direcao>")
            ConfigModoPagina.Direcao = static_cast<TMcPosDirecao>(std::clamp(inteiroOu(c, 0), 0, 3));
        else if (ATag == "<mp_esquerda>")
            ConfigModoPagina.Esquerda = inteiroOu(c, ConfigModoPagina.Esquerda);
        else if (ATag == "<mp_topo>")
            ConfigModoPagina.Topo = inteiroOu(c, ConfigModoPagina.Topo);
        else if (ATag == "<mp_largura>")
            ConfigModoPagina.Largura = inteiroOu(c, ConfigModoPagina.Largura);
        else if (ATag == "<mp_altura>")
            ConfigModoPagina.Altura = inteiroOu(c, ConfigModoPagina.Altura);
        else if (ATag == "<mp_espaco>")
            ConfigModoPagina.EspacoEntreLinhas =
                static_cast<uint8_t>(inteiroOu(c, ConfigModoPagina.EspacoEntreLinhas));
        else if (ATag == "<logo_imprimir>")
            ConfigLogo.IgnorarLogo = !booleanoOu(c, !ConfigLogo.IgnorarLogo);
        else if (ATag == "<logo_kc1>")
            ConfigLogo.KeyCode1 = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.KeyCode1));
        else if (ATag == "<logo_kc2>")
            ConfigLogo.KeyCode2 = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.KeyCode2));
        else if (ATag == "<logo_fatorx>")
            ConfigLogo.FatorX = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.FatorX));
        else if (ATag == "<logo_fatory>")
            ConfigLogo.FatorY = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.FatorY));
        else
            r = c; // a block not in the language keeps its content
    }
    BlocoTraduzido = r;
    GravarLog("TraduzirTagBloco(" + ATag + ", " + c + ") -> " + r, true, true);
}

void TMcPosPrinter::AdicionarComando(const QByteArray& ACmd) {
    m_set->AdicionarComando(ACmd);
}
