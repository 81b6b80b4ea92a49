#pragma once
// USB devices on Linux: the id table that names vendors and products and tells which receipt-printer
// protocol each speaks, the device list found through udev (usblp printers, USB serial ports and the
// general USB devices the table knows), and the matching of port names to those devices.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TIniFile;
class TMcUSBWinDeviceList;

// The carried id table, replaced by a McUSBID.ini beside the program when there is one.
class TMcUSBIDDataBase {
  public:
    explicit TMcUSBIDDataBase(QString arquivo = {}, QString recurso = {});
    ~TMcUSBIDDataBase();
    QString Arquivo;
    QString Recurso;
    bool Carregado() const { return m_ini != nullptr; }
    void Carregar();
    // True when a vendor name or a model was found; non-hexadecimal ids raise.
    bool Procurar(const QString& VendorID, const QString& ProductID, QString& VendorName,
                  QString& ProductModel, uint8_t& TipoEquipamento, int& ProtocoloMc);

  private:
    std::unique_ptr<TIniFile> m_ini;
};

class TMcUSBWinDevice {
  public:
    explicit TMcUSBWinDevice(TMcUSBWinDeviceList* lista) : m_lista(lista) {}
    const QString& VendorID() const { return m_vendorID; }
    void SetVendorID(const QString& v);
    const QString& ProductID() const { return m_productID; }
    void SetProductID(const QString& v);
    QString GUID;
    QString ClassGUID;
    QString FriendlyName;
    QString HardwareID;
    QString LocationInformation;
    QString DeviceInterface; // the device node that is opened
    QString Serial;

    QString GetVendorName();
    QString GetProductModel();
    uint8_t GetTipoEquipamento();
    int ProtocoloMc();
    QString GetDeviceMcName();
    QString GetDeviceName();

  private:
    void CarregarDaBase();
    TMcUSBWinDeviceList* m_lista;
    QString m_vendorID, m_productID;
    bool m_carregado = false;
    QString m_vendorName, m_productModel;
    uint8_t m_tipo = 0;
    int m_protocolo = 0;
};

class TMcUSBWinDeviceList {
  public:
    TMcUSBWinDeviceList() = default;
    int Count() const { return static_cast<int>(m_itens.size()); }
    TMcUSBWinDevice& Item(int i) { return *m_itens.at(static_cast<size_t>(i)); }
    TMcUSBWinDevice& Nova();
    void Remover(int i) { m_itens.erase(m_itens.begin() + i); }
    void Clear() { m_itens.clear(); }
    int IndexOfDeviceName(const QString& nome);
    TMcUSBIDDataBase Base;

  private:
    std::vector<std::unique_ptr<TMcUSBWinDevice>> m_itens;
};

// The serial port in a device name, "(COM3)" or, on Linux, "(/dev/ttyACM0)"; empty when none.
QString FindCOMPortInDeviceName(const QString& nome);
// The name with that port replaced by VCOM, so a device matches whatever port it was given.
QString DeviceNameWithoutCOMPort(const QString& nome);

class TMcUSBWinDeviceAPI {
  public:
    TMcUSBWinDevice& Item(int i) { return Lista.Item(i); }
    // Fills the list (its own when none is given) and returns how many devices were added.
    int ProcurarDispositivosUSB(TMcUSBWinDeviceList* lista = nullptr);
    // The node to open for a port "USB", "USB:name" or a device path; raises when none matches.
    QString CaminhoDispositivo(const QString& nome);
    // The record behind a port, for choosing a printer's command set; -1 when none.
    int DetectarDispositivo(const QString& porta);

    // Selects a record of the list (negative: none, a device path is used); an index past the list
    // raises. A change of device closes the one open (through FecharDispositivo).
    void SetIndiceDispositivo(int indice);
    int IndiceDispositivo() const { return m_indice; }

    TMcUSBWinDeviceList Lista;
    uint8_t FiltroTipoEquipamento = 0;
    // Closes the open device; the transport that holds it sets this.
    std::function<void()> FecharDispositivo;
    // The port the open device was opened with; empty while closed.
    QString NomeDispositivo;

  private:
    int m_indice = -1;
};
