/*
 * Finds USB devices through udev, names them from an ini table and maps port names to device
 * nodes. ProcurarDispositivosUSB fills a list by way of enumerar; a record looks itself up in the
 * list's shared Base when a name, type or protocol is first asked for. CaminhoDispositivo and
 * DetectarDispositivo fill an empty list on demand and match a port against it, but only the
 * former changes the selected index. Changing that index closes the device in use through the
 * FecharDispositivo callback.
 */
#include "devices/ports/McUSBWinDeviceAPI.h"

#include "platform/core/Excecao.h"
#include "platform/ini/KdIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <libudev.h>

namespace {
// An empty string passes, as there is no character to reject; callers that need an id must test
// for emptiness themselves.
bool hexadecimal(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    return true;
}

void conferirHex(const char* campo, const QString& valor) {
    if (!hexadecimal(valor))
        throw Exception(QStringLiteral("%1 inválido [%2]").arg(QLatin1String(campo), valor));
}

// A blank addition leaves the text as it is, so no stray comma appears: "Acme" and "P10" give
// "Acme, P10", while "Acme" and " " stay "Acme".
QString concatDescription(const QString& texto, const QString& adicao) {
    if (adicao.trimmed().isEmpty())
        return texto;
    return texto.isEmpty() ? adicao : texto + QStringLiteral(", ") + adicao;
}

// Text that is not a decimal number counts as 0, so a missing or malformed field of the table does
// not raise: " 7 " gives 7, "" and "x" give 0.
int inteiroOu(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// libudev objects released on every path.
struct Udev {
    udev* u = udev_new();
    ~Udev() {
        if (u)
            udev_unref(u);
    }
};
struct Enumeracao {
    udev_enumerate* e;
    explicit Enumeracao(udev* u) : e(udev_enumerate_new(u)) {}
    ~Enumeracao() {
        if (e)
            udev_enumerate_unref(e);
    }
};
// Takes over the reference that udev_device_new_from_syspath returns. Declared inside the loop of
// enumerar, it is released on each continue as well.
struct Dispositivo {
    udev_device* d;
    ~Dispositivo() {
        if (d)
            udev_device_unref(d);
    }
};

QString atributo(udev_device* d, const char* nome) {
    // The null test matters: enumerar asks for the ids before it checks that a USB parent was
    // found. The value belongs to the udev device, so it is copied into a QString here.
    const char* v = d ? udev_device_get_sysattr_value(d, nome) : nullptr;
    return v ? QString::fromUtf8(v).trimmed() : QString();
}

// Every device of a subsystem that hangs below a USB device, with that USB device's ids. The suffix
// names the port on the friendly name (serial ports).
int enumerar(udev* u, TMcUSBWinDeviceList& lista, const char* subsistema, const char* devtype,
             bool portaNoNome) {
    Enumeracao en(u);
    if (!en.e)
        return -1;
    udev_enumerate_add_match_subsystem(en.e, subsistema);
    if (udev_enumerate_scan_devices(en.e) < 0)
        return -1;
    int n = 0;
    udev_list_entry* item;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(en.e)) {
        Dispositivo d{udev_device_new_from_syspath(u, udev_list_entry_get_name(item))};
        if (!d.d)
            continue;
        // With a devtype the entry must be the USB device itself, which drops the interfaces
        // listed in the same subsystem. Without one, the entry is a child and its ids come from
        // the USB parent.
        if (devtype) {
            const char* t = udev_device_get_devtype(d.d);
            if (!t || qstrcmp(t, devtype) != 0)
                continue;
        }
        // the parent is owned by the child: not released here
        udev_device* usb =
            devtype ? d.d : udev_device_get_parent_with_subsystem_devtype(d.d, "usb", "usb_device");
        const char* no = udev_device_get_devnode(d.d);
        const QString vid = atributo(usb, "idVendor"), pid = atributo(usb, "idProduct");
        if (!usb || !no || vid.isEmpty() || pid.isEmpty())
            continue;
        // The record joins the list before its ids are checked, so a refused id must take that
        // last record out again.
        TMcUSBWinDevice& r = lista.Nova();
        try {
            r.SetVendorID(vid);
            r.SetProductID(pid);
        } catch (const Exception&) {
            lista.Remover(lista.Count() - 1);
            continue;
        }
        r.GUID = QString::fromLatin1(subsistema);
        // General USB devices get a class built from bDeviceClass, for example "usb:07"; the
        // others carry the subsystem name. ProcurarDispositivosUSB uses this value to keep one
        // device per class.
        r.ClassGUID = devtype ? QStringLiteral("usb:") + atributo(usb, "bDeviceClass").toLower() : r.GUID;
        r.DeviceInterface = QString::fromLocal8Bit(no);
        r.Serial = atributo(usb, "serial");
        r.LocationInformation = QString::fromLatin1(udev_device_get_sysname(usb));
        r.HardwareID = QStringLiteral("USB\\VID_%1&PID_%2").arg(vid.toUpper(), pid.toUpper());
        r.FriendlyName = (atributo(usb, "manufacturer") + u' ' + atributo(usb, "product")).trimmed();
        // The node goes in parentheses, as in "Acme P10 (/dev/ttyACM0)", the form that
        // FindCOMPortInDeviceName and DetectarDispositivo search for. The trim covers a device
        // with neither manufacturer nor product text.
        if (portaNoNome)
            r.FriendlyName = (r.FriendlyName + QStringLiteral(" (%1)").arg(r.DeviceInterface)).trimmed();
        ++n;
    }
    return n;
}
} // namespace

// ---- id table ----

TMcUSBIDDataBase::TMcUSBIDDataBase(QString arquivo, QString recurso)
    : Arquivo(arquivo.isEmpty()
                  ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("McUSBID.ini"))
                  : std::move(arquivo)),
      Recurso(recurso.isEmpty() ? QStringLiteral(":/dispositivos/McUSBID.ini") : std::move(recurso)) {}

// Defined here because the header only forward-declares TIniFile, and unique_ptr needs the
// complete type to delete it.
TMcUSBIDDataBase::~TMcUSBIDDataBase() = default;

// The file on disk wins over the resource. Both paths are read at this moment, so changing Arquivo
// or Recurso after a load has no effect until this is called again.
void TMcUSBIDDataBase::Carregar() {
    const bool arquivo = !Arquivo.isEmpty() && QFileInfo::exists(Arquivo);
    if (!arquivo && !QFileInfo::exists(Recurso))
        throw Exception(QStringLiteral("Recurso não encontrado: %1").arg(Recurso));
    m_ini = std::make_unique<TIniFile>(arquivo ? Arquivo : Recurso);
}

bool TMcUSBIDDataBase::Procurar(const QString& VendorID, const QString& ProductID, QString& VendorName,
                                QString& ProductModel, uint8_t& TipoEquipamento, int& ProtocoloMc) {
    conferirHex("VendorID", VendorID);
    conferirHex("ProductID", ProductID);
    if (!Carregado())
        Carregar();
    // Vendor names sit in the section Vendors; models sit in a section named after the vendor id,
    // keyed by product id, as "model;type;protocol". So "P10;1;3" gives model P10, type 1 and
    // protocol 3. Missing fields become an empty model or 0, and the outputs are overwritten even
    // when the result is false.
    VendorName = m_ini->ReadString(QStringLiteral("Vendors"), VendorID, {});
    const QStringList partes = m_ini->ReadString(VendorID, ProductID, {}).split(u';');
    ProductModel = partes.value(0).trimmed();
    TipoEquipamento = static_cast<uint8_t>(inteiroOu(partes.value(1)));
    ProtocoloMc = inteiroOu(partes.value(2));
    return !VendorName.isEmpty() || !ProductModel.isEmpty();
}

// ---- device record ----

void TMcUSBWinDevice::SetVendorID(const QString& v) {
    // Checked before it is stored, so a refused id leaves the old one in place. Clearing
    // m_carregado makes the next getter look the new id up.
    conferirHex("VendorID", v);
    m_vendorID = v.toLower();
    m_carregado = false;
}

void TMcUSBWinDevice::SetProductID(const QString& v) {
    conferirHex("ProductID", v);
    m_productID = v.toLower();
    m_carregado = false;
}

void TMcUSBWinDevice::CarregarDaBase() {
    if (m_carregado)
        return;
    // The result is ignored on purpose of caching: an unknown device is also marked as loaded and
    // not searched again. If the lookup raises, the mark stays off and the next getter tries once
    // more.
    m_lista->Base.Procurar(m_vendorID, m_productID, m_vendorName, m_productModel, m_tipo, m_protocolo);
    m_carregado = true;
}

QString TMcUSBWinDevice::GetVendorName() {
    CarregarDaBase();
    return m_vendorName;
}
QString TMcUSBWinDevice::GetProductModel() {
    CarregarDaBase();
    return m_productModel;
}
uint8_t TMcUSBWinDevice::GetTipoEquipamento() {
    CarregarDaBase();
    return m_tipo;
}
int TMcUSBWinDevice::ProtocoloMc() {
    CarregarDaBase();
    return m_protocolo;
}

QString TMcUSBWinDevice::GetDeviceMcName() {
    QString r;
    // A model that contains a comma is taken to name its vendor already, so the vendor is not put
    // in front. When the table gives neither, the ids stand in, as in "1a2b, 3c4d".
    if (!GetProductModel().contains(u','))
        r = concatDescription(r, GetVendorName());
    r = concatDescription(r, GetProductModel());
    if (r.isEmpty())
        r = m_vendorID + QStringLiteral(", ") + m_productID;
    return r;
}

QString TMcUSBWinDevice::GetDeviceName() {
    const QString mc = GetDeviceMcName();
    const qsizetype virgula = mc.indexOf(u',');
    // Without a comma there is no vendor part to compare with the friendly name, so the table's
    // name is used whole.
    if (FriendlyName.isEmpty() || virgula < 0)
        return mc;
    const QString a = mc.left(virgula).trimmed(), b = mc.mid(virgula + 1).trimmed();
    // A device the table does not know, or one whose friendly name already starts with the vendor.
    if ((virgula == 4 && hexadecimal(a) && hexadecimal(b)) || FriendlyName.startsWith(a))
        return FriendlyName;
    return mc;
}

// ---- list ----

TMcUSBWinDevice& TMcUSBWinDeviceList::Nova() {
    // Each record has its own allocation, so the returned reference survives later growth of the
    // vector and ends only when the record is removed. The record keeps a pointer to this list and
    // must not outlive it.
    m_itens.push_back(std::make_unique<TMcUSBWinDevice>(this));
    return *m_itens.back();
}

int TMcUSBWinDeviceList::IndexOfDeviceName(const QString& nome) {
    if (m_itens.empty())
        return -1;
    // An empty name means the first device. Otherwise the name is a case-insensitive prefix and
    // the first match wins, so "acme p" finds "Acme P10" ahead of a later "Acme P20".
    if (nome.isEmpty())
        return 0;
    const QString chave = DeviceNameWithoutCOMPort(nome).toUpper();
    for (int i = 0; i < Count(); ++i)
        if (DeviceNameWithoutCOMPort(Item(i).GetDeviceName()).left(chave.size()).toUpper() == chave)
            return i;
    return -1;
}

QString FindCOMPortInDeviceName(const QString& nome) {
    qsizetype p = nome.indexOf(QStringLiteral("(COM"));
    if (p < 0)
        p = nome.indexOf(QStringLiteral("(/dev/tty"));
    if (p < 0)
        return {};
    // For "Printer (COM3)" p is 8 and f is 13, so four characters from 9 give "COM3". Without a
    // closing parenthesis the rest of the name is taken.
    const qsizetype f = nome.indexOf(u')', p);
    return f < 0 ? nome.mid(p + 1) : nome.mid(p + 1, f - p - 1);
}

QString DeviceNameWithoutCOMPort(const QString& nome) {
    const QString porta = FindCOMPortInDeviceName(nome);
    if (porta.isEmpty())
        return nome;
    QString r = nome;
    // Only the port text is replaced and the parentheses stay: "Printer (COM3)" and "Printer
    // (COM7)" both become "Printer (VCOM)".
    return r.replace(r.indexOf(porta), porta.size(), QStringLiteral("VCOM"));
}

// ---- enumeration and matching ----

int TMcUSBWinDeviceAPI::ProcurarDispositivosUSB(TMcUSBWinDeviceList* lista) {
    TMcUSBWinDeviceList& l = lista ? *lista : Lista;
    // Destroys the old records, so references taken from this list before the call must not be
    // used afterwards.
    l.Clear();
    Udev u;
    if (!u.u)
        return -1;
    // usblp printers, then USB serial ports (the Linux side of the printer and port classes)
    int total = enumerar(u.u, l, "usbmisc", nullptr, false);
    total += enumerar(u.u, l, "tty", nullptr, true);
    // then the general USB devices the table knows, one per device class
    const int inicio = l.Count();
    const int n = enumerar(u.u, l, "usb", "usb_device", false);
    if (n < 0)
        return total + n;
    QSet<QString> classes;
    for (int i = 0; i < inicio; ++i)
        classes.insert(l.Item(i).ClassGUID);
    int ficaram = 0;
    for (int i = inicio; i < l.Count();) {
        TMcUSBWinDevice& d = l.Item(i);
        // Only the general devices pass through this filter; printers and serial ports found
        // earlier stay whatever their type. A filter of 0 accepts every type, and a vendor missing
        // from the table rules the device out.
        const bool fica = (FiltroTipoEquipamento == 0 || FiltroTipoEquipamento == d.GetTipoEquipamento()) &&
                          !d.GetVendorName().isEmpty() && !classes.contains(d.ClassGUID);
        if (fica) {
            classes.insert(d.ClassGUID);
            ++ficaram;
            ++i;
        } else {
            // Removal moves the next record into position i, so i advances only when a record is
            // kept.
            l.Remover(i);
        }
    }
    return total + ficaram;
}

QString TMcUSBWinDeviceAPI::CaminhoDispositivo(const QString& nome) {
    QString n = nome.trimmed();
    // Four characters go, the prefix and its colon: "USB:Acme" leaves "Acme", and "USB" alone
    // leaves an empty name, which selects the first device below.
    if (n.left(3).toUpper() == u"USB")
        n = n.mid(4);
    // A list that already has devices is used as it stands; one plugged in later appears only
    // after another ProcurarDispositivosUSB.
    if (Lista.Count() == 0)
        ProcurarDispositivosUSB();
    if (n.isEmpty()) {
        if (Lista.Count() == 0)
            throw Exception(QStringLiteral("Nenhum dispositivo USB encontrado"));
        SetIndiceDispositivo(0);
    } else if (n.startsWith(u'/')) {
        // A path needs no record, so the selection is dropped and the path is returned unchecked;
        // opening it shows whether it exists.
        SetIndiceDispositivo(-1);
        return n;
    } else {
        const int i = Lista.IndexOfDeviceName(n);
        if (i < 0)
            throw Exception(QStringLiteral("Erro, dispositivo [%1] não encontrado").arg(nome));
        SetIndiceDispositivo(i);
    }
    return Lista.Item(m_indice).DeviceInterface;
}

void TMcUSBWinDeviceAPI::SetIndiceDispositivo(int indice) {
    // Selecting the same record again keeps the open device open.
    if (indice == m_indice)
        return;
    // The range is checked before the callback, so a bad index leaves both the open device and the
    // selection alone. If the callback raises, m_indice also keeps its old value.
    if (indice >= 0 && indice >= Lista.Count())
        throw Exception(QStringLiteral("Dispositivo USB num: %1 não existe").arg(indice));
    if (FecharDispositivo)
        FecharDispositivo();
    m_indice = indice < 0 ? -1 : indice;
}

// Neither selects nor opens anything, so it can be asked while another device is in use. A port of
// any other form matches no record and gives -1.
int TMcUSBWinDeviceAPI::DetectarDispositivo(const QString& porta) {
    if (Lista.Count() == 0)
        ProcurarDispositivosUSB();
    const QString u = porta.toUpper();
    const QString prefixo = u.left(3);
    const QString resto = DeviceNameWithoutCOMPort(u.mid(4));
    for (int i = 0; i < Lista.Count(); ++i) {
        TMcUSBWinDevice& d = Lista.Item(i);
        bool ok = false;
        // The parentheses are part of the search, so COM1 does not match a device on COM10.
        if (prefixo == u"COM")
            ok = d.FriendlyName.toUpper().contains(u'(' + u + u')');
        else if (porta.startsWith(u"/dev/tty"))
            ok = d.FriendlyName.contains(u'(' + porta + u')');
        else if (porta.startsWith(u'/'))
            ok = d.DeviceInterface == porta;
        else if (prefixo == u"USB")
            ok = DeviceNameWithoutCOMPort(d.GetDeviceName()).left(resto.size()).toUpper() == resto;
        if (ok)
            return i;
    }
    return -1;
}
