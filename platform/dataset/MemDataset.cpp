/*
 * Keeps a table as one block of values, row after row, and offers it both to a cursor and to Qt
 * views. Rows enter through AdicionarRegistros, which grows the block between the model's insert
 * notices and leaves the cursor on the last new row. Field reads first aim the field objects at
 * the current row's cells. When a source is set, BuscarMais runs it to append further rows and
 * then puts the cursor back. Large emptied blocks pass from a destroyed dataset to a later one
 * through a reserve under a mutex.
 */
#include "platform/dataset/MemDataset.h"

#include "platform/core/Excecao.h"

#include <mutex>

namespace {

// The value block of the largest dataset that went away, kept empty for the next one. Fresh memory
// costs more than filling it (each page is faulted in on first use), and the same lists are read into
// new datasets again and again.
struct Reserva {
    std::mutex trava;
    std::vector<TValorSQL> bloco;
};
Reserva& reserva() {
    static auto* r = new Reserva; // never destroyed: datasets may outlive other statics
    return *r;
}
constexpr size_t kReservaMinima = 4096;                                   // values; smaller blocks are cheap
constexpr size_t kReservaMaxima = (size_t(64) << 20) / sizeof(TValorSQL); // 64 MiB

// The values are destroyed before the lock is taken, so the reserve holds room and no data. The
// swap leaves the smaller block in v: a reserve of 10000 values offered 50000 keeps the 50000 and
// hands back the 10000.
void guardarBloco(std::vector<TValorSQL>& v) {
    v.clear();
    if (v.capacity() < kReservaMinima || v.capacity() > kReservaMaxima)
        return;
    Reserva& r = reserva();
    std::lock_guard<std::mutex> l(r.trava);
    if (v.capacity() > r.bloco.capacity())
        r.bloco.swap(v);
}

// An empty block with room for `n` values, taken from the reserve when it is large enough.
void obterBloco(std::vector<TValorSQL>& v, size_t n) {
    // v has to be empty, because the swap below would otherwise carry its rows into the reserve.
    if (!v.empty() || v.capacity() >= n || n < kReservaMinima)
        return;
    Reserva& r = reserva();
    std::lock_guard<std::mutex> l(r.trava);
    if (r.bloco.capacity() >= n)
        r.bloco.swap(v);
}

} // namespace

TMemDataset::TMemDataset(QObject* pai) : QAbstractTableModel(pai) {}
TMemDataset::~TMemDataset() {
    guardarBloco(m_valores);
}

void TMemDataset::DefinirCampos(const QStringList& nomes) {
    std::vector<TFieldDef> defs;
    for (const QString& n : nomes)
        defs.push_back({n, TValorSQL::Tipo::Texto, 0});
    DefinirCampos(defs);
}

// The old source is dropped with the rows, as its blocks were laid out for the old columns. Field
// references handed out earlier end here, since m_campos is rebuilt.
void TMemDataset::DefinirCampos(const std::vector<TFieldDef>& campos) {
    beginResetModel();
    m_mais = nullptr;
    m_defs = campos;
    m_valores.clear();
    m_nLinhas = 0;
    m_campos.clear();
    for (const TFieldDef& d : m_defs)
        m_campos.emplace_back(d.nome, &m_nulo);
    m_atual = 0;
    m_eof = m_bof = true;
    endResetModel();
}

void TMemDataset::SetTamanho(const QString& campo, int tamanho) {
    const int c = coluna(campo);
    if (c < 0)
        throw Exception(QStringLiteral("Campo \"%1\" não encontrado").arg(campo));
    m_defs[size_t(c)].tamanho = tamanho;
}

void TMemDataset::Clear() {
    beginResetModel();
    m_mais = nullptr;
    m_valores.clear();
    m_nLinhas = 0;
    m_atual = 0;
    m_eof = m_bof = true;
    endResetModel();
}

void TMemDataset::AdicionarRegistro(const std::vector<TValorSQL>& valores) {
    AdicionarRegistros(1, [&](TValorSQL* linha) {
        for (size_t i = 0; i < m_defs.size() && i < valores.size(); ++i)
            linha[i] = valores[i];
    });
}

void TMemDataset::AdicionarRegistros(int linhas, const std::function<void(TValorSQL*)>& preencher) {
    if (linhas <= 0)
        return;
    const int n = RecordCount();
    beginInsertRows(QModelIndex(), n, n + linhas - 1);
    // Kept as an offset, because exchanging blocks or resizing can move the values. With 10 rows
    // of 3 columns it is 30, where row 10 starts.
    const size_t inicio = m_valores.size();
    obterBloco(m_valores, size_t(linhas) * m_defs.size());
    m_valores.resize(inicio + size_t(linhas) * m_defs.size());
    preencher(m_valores.data() + inicio);
    // Counted before endInsertRows, since views may ask rowCount as soon as that notice reaches
    // them.
    m_nLinhas += linhas;
    endInsertRows();
    m_atual = m_nLinhas - 1;
    m_eof = m_bof = false;
}

void TMemDataset::AppendTexto(const QStringList& textos) {
    std::vector<TValorSQL> v(size_t(textos.size()));
    for (qsizetype i = 0; i < textos.size(); ++i) {
        v[size_t(i)].tipo = TValorSQL::Tipo::Texto;
        v[size_t(i)].texto = textos[i];
    }
    AdicionarRegistro(v);
}

void TMemDataset::SetValor(const QString& campo, const TValorSQL& valor) {
    const int c = coluna(campo);
    if (c < 0)
        throw Exception(QStringLiteral("Campo \"%1\" não encontrado").arg(campo));
    if (m_nLinhas == 0)
        throw Exception(QStringLiteral("Nenhum registro para alterar"));
    celula(m_atual, size_t(c)) = valor;
    const QModelIndex i = index(m_atual, c);
    emit dataChanged(i, i);
}

void TMemDataset::SetValor(int linha, int col, const TValorSQL& valor) {
    if (linha < 0 || linha >= RecordCount() || col < 0 || col >= FieldCount())
        return;
    celula(linha, size_t(col)) = valor;
    const QModelIndex i = index(linha, col);
    emit dataChanged(i, i);
}

void TMemDataset::SetTexto(const QString& campo, const QString& texto) {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Texto;
    v.texto = texto;
    SetValor(campo, v);
}

void TMemDataset::Delete() {
    if (m_nLinhas == 0)
        return;
    beginRemoveRows(QModelIndex(), m_atual, m_atual);
    // A row is a contiguous run: row 2 of a 4-column table is values 8 to 11, and erasing it
    // shifts the later rows down.
    const auto inicio = m_valores.begin() + ptrdiff_t(size_t(m_atual) * m_defs.size());
    m_valores.erase(inicio, inicio + ptrdiff_t(m_defs.size()));
    --m_nLinhas;
    endRemoveRows();
    // Removing the last of 5 rows leaves m_atual at 4 with 4 rows, so it steps back to 3; max
    // keeps it at 0 when nothing is left.
    if (m_atual >= RecordCount())
        m_atual = std::max(0, RecordCount() - 1);
    m_eof = m_bof = m_nLinhas == 0;
}

// With rows present both flags come out false: standing on the first row is not yet Bof, which
// Prior sets when it finds no row before.
void TMemDataset::First() {
    m_atual = 0;
    m_eof = m_bof = m_nLinhas == 0;
}

void TMemDataset::Next() {
    m_bof = false;
    // Asks the source only from the last loaded row, and not again once Eof is set. With 100 rows
    // loaded and the cursor at 99, a new block lets it step to 100; with none it stays at 99 and
    // Eof turns true.
    if (m_atual + 1 >= RecordCount() && !m_eof)
        BuscarMais();
    if (m_atual + 1 < RecordCount())
        ++m_atual;
    else
        m_eof = true;
}

// After Eof the cursor is still on the last row, so Prior goes to the one before it: from 4 to 3
// in a table of 5.
void TMemDataset::Prior() {
    m_eof = false;
    if (m_atual > 0)
        --m_atual;
    else
        m_bof = true;
    if (m_nLinhas == 0)
        m_eof = true;
}

void TMemDataset::Last() {
    BuscarTudo();
    m_atual = std::max(0, RecordCount() - 1);
    m_eof = m_bof = m_nLinhas == 0;
}

bool TMemDataset::Eof() const {
    return m_eof;
}

// Reaches loaded rows only: a position beyond them is ignored and does not ask the source.
void TMemDataset::SetRecNo(int n) {
    if (n < 1 || n > RecordCount())
        return;
    m_atual = n - 1;
    m_eof = m_bof = false;
}

int TMemDataset::coluna(const QString& nome) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Rows move in memory as others are added, so the fields are pointed again at each read.
void TMemDataset::apontar() const {
    // Every field is aimed, not just the one asked for, so a field reference kept from before
    // shows the current row again after a later lookup. In an empty table they all read NULL.
    for (size_t i = 0; i < m_campos.size(); ++i)
        m_campos[i].Apontar(m_nLinhas == 0 ? &m_nulo : &celula(m_atual, i));
}

const TField* TMemDataset::FindField(const QString& nome) const {
    const int c = coluna(nome);
    if (c < 0)
        return nullptr;
    apontar();
    return &m_campos[size_t(c)];
}

const TField& TMemDataset::FieldByName(const QString& nome) const {
    const TField* f = FindField(nome);
    if (!f)
        throw Exception(QStringLiteral("Campo \"%1\" não encontrado").arg(nome));
    return *f;
}

const TField& TMemDataset::Fields(int i) const {
    if (i < 0 || i >= FieldCount())
        throw Exception(QStringLiteral("Índice de campo %1 fora dos limites").arg(i));
    apontar();
    return m_campos[size_t(i)];
}

QStringList TMemDataset::FieldNames() const {
    QStringList r;
    for (const TFieldDef& d : m_defs)
        r << d.nome;
    return r;
}

const TValorSQL& TMemDataset::Valor(int linha, int col) const {
    if (linha < 0 || linha >= RecordCount() || col < 0 || col >= FieldCount())
        return m_nulo;
    return celula(linha, size_t(col));
}

// Compares the text form of each value and scans loaded rows only, without asking the source for
// more. opcoes is a sum of bits: 1 ignores case, 2 matches the beginning, 3 does both.
bool TMemDataset::Locate(const QString& campo, const QString& valor, int opcoes) {
    const int c = coluna(campo);
    if (c < 0)
        throw Exception(QStringLiteral("Campo \"%1\" não encontrado").arg(campo));
    const Qt::CaseSensitivity cs =
        (opcoes & int(TLocateOption::CaseInsensitive)) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool parcial = opcoes & int(TLocateOption::PartialKey);
    for (int i = 0; i < RecordCount(); ++i) {
        const QString t = TField(QString(), &celula(i, size_t(c))).AsString();
        if (parcial ? t.startsWith(valor, cs) : t.compare(valor, cs) == 0) {
            m_atual = i;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

int TMemDataset::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : RecordCount();
}
int TMemDataset::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : FieldCount();
}

QVariant TMemDataset::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    const TValorSQL& v = Valor(indice.row(), indice.column());
    // A boolean shows as a check box, never as the words of its text form.
    if (v.tipo == TValorSQL::Tipo::Booleano) {
        if (papel == Qt::CheckStateRole)
            return v.booleano ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::EditRole)
            return v.booleano;
        return {};
    }
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    return TField(QString(), &v).AsString();
}

QVariant TMemDataset::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (papel != Qt::DisplayRole)
        return {};
    if (orientacao == Qt::Horizontal)
        return secao >= 0 && secao < FieldCount() ? m_defs[size_t(secao)].nome : QVariant();
    return secao + 1;
}

void TMemDataset::BuscarSobDemanda(int total, std::function<bool(TMemDataset&)> mais) {
    m_total = total;
    m_mais = std::move(mais);
}

bool TMemDataset::BuscarMais() {
    if (!m_mais)
        return false;
    // The source goes before it runs: a failing block leaves the list as loaded, not half-asked again.
    auto mais = std::move(m_mais);
    // A moved-from std::function may still hold something, so it is emptied explicitly. While the
    // block runs TemMais is false, and a view calling fetchMore during the insert notice gets
    // nothing instead of starting the source again.
    m_mais = nullptr;
    const int atual = m_atual;
    const bool eof = m_eof, bof = m_bof;
    const int antes = m_nLinhas;
    if (mais(*this))
        m_mais = std::move(mais);
    // Appending makes the last row current; the cursor stays where the caller had it.
    m_atual = antes == 0 ? 0 : atual;
    // Eof is lifted when rows arrived, for there is now a next one. Adding 50 rows to 100 with the
    // cursor at 99 moves it to 149; it returns to 99, and Next can go to 100.
    m_eof = eof && m_nLinhas == antes;
    m_bof = bof;
    return m_nLinhas > antes;
}

// Ends also when a block brings no row though the source reports more, which would otherwise loop
// forever.
void TMemDataset::BuscarTudo() {
    while (BuscarMais()) {
    }
}

bool TMemDataset::canFetchMore(const QModelIndex& pai) const {
    return !pai.isValid() && TemMais();
}

void TMemDataset::fetchMore(const QModelIndex& pai) {
    if (!pai.isValid())
        BuscarMais();
}
