/*
 * Supplies the drawn icons, the item models, the row delegate and the in-row edit form for
 * catalogue screens. CatalogoModel changes how the cells of a flat data set are shown, chosen by
 * field name, and leaves the others to TDataSetModel. PlanContaModel copies the rows into a tree
 * of No objects and rebuilds it whole on each data set signal it listens to. FormularioEdicao
 * builds its editors for one data set in Abrir; Salvar and Cancelar both end in fechar, which
 * removes the editors, detaches the data set and then emits Fechado.
 */
#include "accounts/ui/CategoriaFrameVisual.h"

#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/DataSet.h"
#include "kit/DBControls.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace categorias {

// ---- pictures ---------------------------------------------------------------------------

namespace {

QPixmap discoComSinal(int aTamanho, const QColor &aCor, const QString &aSinal)
{
    // The bitmap has twice the asked size and a pixel ratio of 2, so the drawing below works in
    // logical units: size 16 gives 32 x 32 pixels drawn on a 0 to 16 grid.
    QPixmap pix(aTamanho * 2, aTamanho * 2);
    pix.setDevicePixelRatio(2);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(aCor);
    p.drawEllipse(QRectF(1, 1, aTamanho - 2, aTamanho - 2));
    QFont f = QApplication::font();
    f.setBold(true);
    // One character takes 62% of the size and longer signs 42%, cut to whole pixels and held at 7
    // or more: at size 16 one character gives 9, and two give 6, raised to 7.
    f.setPixelSize(std::max(7, int(aTamanho * (aSinal.size() > 1 ? 0.42 : 0.62))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, aTamanho, aTamanho), Qt::AlignCenter, aSinal);
    return pix;
}

} // namespace

QIcon IconeBarra(const QString &aSinal, const QColor &aCor) { return QIcon(discoComSinal(24, aCor, aSinal)); }

QIcon IconeItem(const QString &aSinal, const QColor &aCor) { return QIcon(discoComSinal(16, aCor, aSinal)); }

QIcon IconeSubTipoConta(int aSubTipo)
{
    switch (aSubTipo) {
    case 0: return IconeItem(QStringLiteral("$"), QColor(76, 160, 76));
    case 1: return IconeItem(QStringLiteral("B"), QColor(36, 117, 155));
    case 2: return IconeItem(QStringLiteral("C"), QColor(200, 60, 50));
    case 3: return IconeItem(QStringLiteral("P"), QColor(234, 170, 106));
    case 4: return IconeItem(QStringLiteral("I"), QColor(120, 90, 170));
    // An unlisted subtype gives a null icon, so its cell shows no picture.
    default: return {};
    }
}

QIcon IconeSitCredito(int aTipo)
{
    // As in discoComSinal, the ratio of 2 means the shapes are placed in a 16 x 16 space.
    QPixmap pix(32, 32);
    pix.setDevicePixelRatio(2);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    if (aTipo == 1) {
        // A warning triangle.
        QPainterPath tri;
        tri.moveTo(8, 1.5);
        tri.lineTo(15, 14.5);
        tri.lineTo(1, 14.5);
        tri.closeSubpath();
        p.setPen(QColor(190, 140, 0));
        p.setBrush(QColor(250, 200, 40));
        p.drawPath(tri);
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.3));
    } else if (aTipo == 2) {
        // A stop sign.
        p.setPen(QColor(150, 20, 20));
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    } else {
        // Every value other than 1 and 2, unknown ones included, ends here with the green disc and
        // check mark.
        p.setPen(QColor(40, 120, 40));
        p.setBrush(QColor(76, 175, 80));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 1.8));
        p.drawPolyline(QPolygonF{QPointF(4.5, 8.2), QPointF(7, 10.8), QPointF(11.5, 5.5)});
    }
    return QIcon(pix);
}

// ---- catalogue model ----------------------------------------------------------------------

void CatalogoModel::DefinirItens(const QString &aCampo, const QList<ItemLista> &anItens)
{
    // Keys are upper-cased here and in campo(), so field names match whatever their letter case.
    // Unlike DefinirLookup, this and DefinirMarca send no model signal, so a view already showing
    // the field is not told of the change.
    m_itens.insert(aCampo.toUpper(), anItens);
}

void CatalogoModel::DefinirMarca(const QString &aCampo) { m_marcas.insert(aCampo.toUpper()); }

void CatalogoModel::DefinirLookup(const QString &aCampo, const QHash<int, QString> &aTextos)
{
    // The reset makes attached views read every cell again; model indexes held from before it are
    // no longer valid.
    beginResetModel();
    m_lookups.insert(aCampo.toUpper(), aTextos);
    endResetModel();
}

QString CatalogoModel::campo(const QModelIndex &index) const
{
    // An empty result covers both a missing data set and a field index out of range. data() takes
    // it as the sign to leave the cell to the base model.
    const TDataSet *ds = dataSet();
    const int f = fieldIndex(index.column());
    return ds && f >= 0 && f < ds->fieldCount() ? ds->field(f).fieldName().toUpper() : QString();
}

QVariant CatalogoModel::data(const QModelIndex &index, int role) const
{
    const QString nome = campo(index);
    // A non-empty name also proves that dataSet() is not null, so the row test must stay second.
    // Rows not loaded yet go to the base model.
    if (nome.isEmpty() || index.row() >= dataSet()->loadedRecordCount())
        return TDataSetModel::data(index, role);
    // Deferred, so that roles such as alignment do not read the record at all.
    const auto valor = [&] { return dataSet()->valueAt(index.row(), fieldIndex(index.column())); };

    // The order decides when a field is registered twice: the item list wins over the mark, and
    // the mark over the lookup.
    if (auto it = m_itens.constFind(nome); it != m_itens.cend()) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::DecorationRole)
            return TDataSetModel::data(index, role);
        const QVariant v = valor();
        // Values are compared as integers. Null has to be ruled out, as it converts to 0 and would
        // pass for an item of value 0. With items 0 and 1, a stored 5 shows empty text and no
        // icon.
        for (const ItemLista &item : *it)
            if (!v.isNull() && v.isValid() && item.valor.toInt() == v.toInt())
                return role == Qt::DisplayRole ? QVariant(item.texto) : QVariant(item.icone);
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    if (m_marcas.contains(nome)) {
        // Only 1 is checked; null, 0 and 2 all show unchecked. The blank text below keeps the
        // number itself from being shown beside the box.
        if (role == Qt::CheckStateRole)
            return valor().toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return TDataSetModel::data(index, role);
    }
    if (auto it = m_lookups.constFind(nome); it != m_lookups.cend()) {
        // EditRole gives the looked-up text too, not the stored id. An id that is not in the table
        // gives an empty string.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const QVariant v = valor();
            return v.isNull() || !v.isValid() ? QString() : it->value(v.toInt());
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return TDataSetModel::data(index, role);
}

// ---- chart tree model -----------------------------------------------------------------------

struct PlanContaModel::No
{
    int id = 0;
    int paiId = -1;
    QString nome;
    int tipo = 0;
    int tipoImg = 0;
    bool inativo = false;
    No *pai = nullptr;
    int linha = 0;
    std::vector<No *> filhos;
};

PlanContaModel::PlanContaModel(TDataSet *aDataSet, QObject *parent) : QAbstractItemModel(parent), m_ds(aDataSet)
{
    // Even a changed row rebuilds everything, since a new name or parent can move its node. Nodes
    // and indexes from before are then dead: to find an item again, keep its id and ask IndexDoId.
    const auto recarregar = [this] { Recarregar(); };
    connect(m_ds, &TDataSet::resetDone, this, recarregar);
    connect(m_ds, &TDataSet::rowInserted, this, recarregar);
    connect(m_ds, &TDataSet::rowsAppended, this, recarregar);
    connect(m_ds, &TDataSet::rowRemoved, this, recarregar);
    connect(m_ds, &TDataSet::rowChanged, this, recarregar);
    Recarregar();
}

// Defaulted here, where No is a complete type, because destroying the nodes held by unique_ptr
// needs its definition.
PlanContaModel::~PlanContaModel() = default;

void PlanContaModel::Recarregar()
{
    // The reset opens before any node is freed, as indexes in use carry raw No pointers. A closed
    // data set simply leaves the tree empty.
    beginResetModel();
    m_raizes.clear();
    m_porId.clear();
    m_nos.clear();
    if (m_ds && m_ds->active()) {
        // Every row, not only those read so far.
        m_ds->fetchAll();
        // A missing column gives -1, which the reads below test for and replace by a default.
        // Without an ID column no node is built.
        const auto coluna = [this](const char *aNome) {
            const TField *f = m_ds->findField(QString::fromLatin1(aNome));
            return f ? f->index() : -1;
        };
        const int cId = coluna("ID"), cPai = coluna("PLANCONTA_ID"), cNome = coluna("PLANCONTA"),
                  cTipo = coluna("TIPO"), cImg = coluna("TipoImg"), cInativo = coluna("INATIVO"),
                  cRoot = coluna("ROOT");
        const int n = m_ds->loadedRecordCount();
        m_nos.reserve(size_t(n));
        for (int r = 0; r < n && cId >= 0; ++r) {
            auto no = std::make_unique<No>();
            no->id = m_ds->valueAt(r, cId).toInt();
            const QVariant pai = cPai >= 0 ? m_ds->valueAt(r, cPai) : QVariant();
            // Null must not go through toInt, which would give 0 and could match a real id.
            no->paiId = pai.isNull() || !pai.isValid() ? -1 : pai.toInt();
            no->nome = cNome >= 0 ? m_ds->valueAt(r, cNome).toString() : QString();
            no->tipo = cTipo >= 0 ? m_ds->valueAt(r, cTipo).toInt() : 0;
            // Without a TipoImg column the picture number is the type, plus 2 for a root: type 1
            // gives 3 when ROOT is 1, and 1 otherwise.
            no->tipoImg = cImg >= 0 ? m_ds->valueAt(r, cImg).toInt()
                                    : no->tipo + (cRoot >= 0 && m_ds->valueAt(r, cRoot).toInt() == 1 ? 2 : 0);
            no->inativo = cInativo >= 0 && m_ds->valueAt(r, cInativo).toInt() == 1;
            // The parents are linked in a second pass, since a child may come before its parent in
            // the data. When an id repeats, the last row takes the map entry and receives the
            // children; the earlier node is still kept in m_nos.
            m_porId.insert(no->id, no.get());
            m_nos.push_back(std::move(no));
        }
        for (const auto &no : m_nos) {
            // An item naming itself as parent, or naming an id that is not in the map, gets no
            // parent and becomes a top-level row.
            No *pai = no->paiId == no->id ? nullptr : m_porId.value(no->paiId);
            // A parent chain that loops back is shown from the top level.
            for (No *p = pai; p; p = m_porId.value(p->paiId)) {
                if (p == no.get() || p->paiId == p->id) {
                    pai = p == no.get() ? nullptr : pai;
                    break;
                }
            }
            no->pai = pai;
            (pai ? pai->filhos : m_raizes).push_back(no.get());
        }
        // Names are ordered by the rules of Brazilian Portuguese, ignoring case, and not by
        // character code. The type comes first, so items of type 0 stand above those of type 1
        // among the same siblings.
        QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto ordenar = [&collator](std::vector<No *> &nos) {
            std::stable_sort(nos.begin(), nos.end(), [&collator](const No *a, const No *b) {
                if (a->tipo != b->tipo)
                    return a->tipo < b->tipo;
                return collator.compare(a->nome, b->nome) < 0;
            });
            // Numbered only after sorting, so that linha matches the row a view asks for in
            // index().
            for (size_t i = 0; i < nos.size(); ++i)
                nos[i]->linha = int(i);
        };
        ordenar(m_raizes);
        for (const auto &no : m_nos)
            ordenar(no->filhos);
    }
    endResetModel();
}

PlanContaModel::No *PlanContaModel::noDe(const QModelIndex &anIndex) const
{
    // Indexes of this model carry their No as internal pointer, put there by createIndex in
    // index() and indexDoNo(). An index of another model must not be passed in.
    return anIndex.isValid() ? static_cast<No *>(anIndex.internalPointer()) : nullptr;
}

QModelIndex PlanContaModel::indexDoNo(No *aNo, int aColuna) const
{
    return aNo ? createIndex(aNo->linha, aColuna, aNo) : QModelIndex();
}

// An unknown id finds a null node, which indexDoNo turns into an invalid index.
QModelIndex PlanContaModel::IndexDoId(int anId) const { return indexDoNo(m_porId.value(anId)); }

int PlanContaModel::IdDe(const QModelIndex &anIndex) const
{
    const No *no = noDe(anIndex);
    return no ? no->id : -1;
}

// Finds the row just above in a fully expanded tree. A first child steps up to its parent;
// otherwise the previous sibling is followed down through its last children. With A holding A1 and
// A2, and B after A, the one before B is A2 and the one before A1 is A. The first top-level row
// gives an invalid index.
QModelIndex PlanContaModel::Anterior(const QModelIndex &anIndex) const
{
    No *no = noDe(anIndex);
    if (!no)
        return {};
    if (no->linha == 0)
        return indexDoNo(no->pai);
    const std::vector<No *> &irmaos = no->pai ? no->pai->filhos : m_raizes;
    No *ultimo = irmaos[size_t(no->linha - 1)];
    while (!ultimo->filhos.empty())
        ultimo = ultimo->filhos.back();
    return indexDoNo(ultimo);
}

QList<QModelIndex> PlanContaModel::Todos() const
{
    QList<QModelIndex> out;
    // A std::function, because the lambda has to call itself by name. Each parent comes before its
    // children, whether or not a view shows them expanded.
    std::function<void(const std::vector<No *> &)> andar = [&](const std::vector<No *> &nos) {
        for (No *n : nos) {
            out << indexDoNo(n);
            andar(n->filhos);
        }
    };
    andar(m_raizes);
    return out;
}

QModelIndex PlanContaModel::index(int row, int column, const QModelIndex &parent) const
{
    const std::vector<No *> &nos = parent.isValid() ? noDe(parent)->filhos : m_raizes;
    if (row < 0 || column < 0 || column > 1 || size_t(row) >= nos.size())
        return {};
    return createIndex(row, column, nos[size_t(row)]);
}

QModelIndex PlanContaModel::parent(const QModelIndex &child) const
{
    const No *no = noDe(child);
    return no ? indexDoNo(no->pai) : QModelIndex();
}

int PlanContaModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt views expect, so the second column does not repeat the
    // subtree.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(parent.isValid() ? noDe(parent)->filhos.size() : m_raizes.size());
}

int PlanContaModel::columnCount(const QModelIndex &) const { return 2; }

QVariant PlanContaModel::data(const QModelIndex &index, int role) const
{
    const No *no = noDe(index);
    if (!no)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(no->nome) : QVariant(no->tipo);
    case Qt::DecorationRole:
        // ImagensDm may be null, and the items then show without a picture.
        if (index.column() == 0 && ImagensDm)
            return QIcon(ImagensDm->imgTipoPlanConta->Picture(no->tipoImg));
        return {};
    case Qt::ForegroundRole:
        return no->inativo ? QVariant(QColor(150, 150, 150)) : QVariant();
    case Qt::FontRole:
        // Bold follows the place in the tree and not the ROOT field, so an item whose parent was
        // not found is bold too.
        if (!no->pai) {
            QFont f = m_fonte;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::UserRole:
        return no->id;
    default:
        return {};
    }
}

QVariant PlanContaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Nome") : QStringLiteral("Tipo");
    return {};
}

// ---- row delegate -------------------------------------------------------------------------

LinhaDelegate::LinhaDelegate(QWidget *aView) : QStyledItemDelegate(aView), m_view(aView) {}

QSize LinhaDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Leaves 8 pixels beyond the font height: a font 16 high gives rows of at least 24, and a
    // taller base hint is kept.
    s.setHeight(std::max(s.height(), m_view->fontMetrics().height() + 8));
    return s;
}

void LinhaDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only cells that answer CheckStateRole come here, such as the fields given to
    // CatalogoModel::DefinirMarca.
    const QVariant marca = index.data(Qt::CheckStateRole);
    if (marca.isValid()) {
        // The box alone, in the middle of the cell.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // With this flag left on, the style would draw a check box of its own besides the centred
        // one. Without box and text, it still paints the background and the selection.
        o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        o.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        QStyleOptionButton box;
        box.state = option.state & QStyle::State_Enabled;
        box.state |= marca.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        const QSize t = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w).size();
        // Half the box is taken off the centre: with the centre at x = 50 and a box 14 wide, the
        // left edge falls at 43.
        box.rect = QRect(option.rect.center() - QPoint(t.width() / 2, t.height() / 2), t);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    // The rule under the row is drawn last, over the cell's background. The saved state keeps its
    // pen from leaking into the next cell.
    painter->save();
    painter->setPen(QColor(226, 226, 226));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// ---- in-row edit form ------------------------------------------------------------------------

FormularioEdicao::FormularioEdicao(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FormularioEdicao"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 252));
    setPalette(pal);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 8, 10, 8);
    raiz->setSpacing(8);
    m_campos = new QWidget(this);
    m_grade = new QGridLayout(m_campos);
    m_grade->setContentsMargins(0, 0, 0, 0);
    m_grade->setHorizontalSpacing(10);
    m_grade->setVerticalSpacing(6);
    raiz->addWidget(m_campos);

    btSalvar = new TznButton(QStringLiteral("Salvar"), this);
    btSalvar->setObjectName(QStringLiteral("btSalvar"));
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    for (TznButton *b : {btSalvar, btCancelar}) {
        b->setFixedSize(std::max(90, b->fontMetrics().horizontalAdvance(b->text()) + 24), 28);
        // Salvar() moves the focus to btSalvar to make the current editor lose it, so the button
        // has to accept focus.
        b->setFocusPolicy(Qt::StrongFocus);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    raiz->addLayout(botoes);

    kit::Ligar(btSalvar, &QAbstractButton::clicked, this, [this] { Salvar(); });
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { Cancelar(); });
    hide();
}

void FormularioEdicao::limpar()
{
    // Deleting an editor also takes it out of the grid, so the second loop is left with the
    // labels. There both the widget and its layout item must be deleted, as takeAt hands the item
    // over to the caller.
    for (QWidget *w : std::as_const(m_editores))
        delete w;
    m_editores.clear();
    while (QLayoutItem *item = m_grade->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void FormularioEdicao::Abrir(TDataSet &aDataSet, const QList<CampoForm> &aCampos, int aColunas, bool Novo)
{
    // The old editors go before m_ds changes and before append() moves to a new row, so none of
    // them is still tied to the earlier record.
    limpar();
    m_ds = &aDataSet;
    m_alterado = false;
    if (Novo)
        aDataSet.append();
    const int colunas = std::max(1, aColunas);
    for (int i = 0; i < aCampos.size(); ++i) {
        const CampoForm &c = aCampos.at(i);
        auto *rotulo = new QLabel(c.legenda + QLatin1Char(':'), m_campos);
        QWidget *editor = nullptr;
        kit::DBLink *link = nullptr;
        switch (c.tipo) {
        case CampoForm::Lista: {
            auto *combo = new QComboBox(m_campos);
            for (const ItemLista &item : c.itens)
                combo->addItem(item.icone, item.texto, item.valor);
            link = kit::LigarLista(combo, aDataSet, c.campo);
            editor = combo;
            break;
        }
        case CampoForm::Marca: {
            auto *box = new QCheckBox(m_campos);
            const TField *f = aDataSet.findField(c.campo);
            // Set before toggled is connected, so that filling the box does not mark the form as
            // altered. There is no DBLink here: the field is read this once, and only the handler
            // below writes it.
            box->setChecked(f && f->asInteger() == 1);
            kit::Ligar(box, &QCheckBox::toggled, this, [this, campo = c.campo](bool on) {
                if (!m_ds)
                    return;
                // A row already being edited or inserted takes the value as it is; calling edit()
                // is only for a row that is just being browsed.
                if (m_ds->state() == dsBrowse)
                    m_ds->edit();
                m_ds->fieldByName(campo).setAsInteger(on ? 1 : 0);
                m_alterado = true;
            });
            editor = box;
            break;
        }
        default: {
            auto *edit = new QLineEdit(m_campos);
            // The field size limits typing for plain text alone. A size of 0 sets no limit,
            // leaving the line edit's default.
            if (const TField *f = aDataSet.findField(c.campo); f && f->size() > 0 && c.tipo == CampoForm::Texto)
                edit->setMaxLength(f->size());
            if (c.tipo == CampoForm::Valor)
                link = kit::LigarValor(edit, aDataSet, c.campo);
            else if (c.tipo == CampoForm::Data)
                link = kit::LigarData(edit, aDataSet, c.campo);
            else {
                if (c.tipo == CampoForm::Inteiro)
                    edit->setValidator(new QIntValidator(edit));
                link = kit::LigarTexto(edit, aDataSet, c.campo);
            }
            editor = edit;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("edt") + c.campo);
        editor->setMinimumWidth(120);
        rotulo->setBuddy(editor);
        // Marca has no link; its toggled handler sets m_alterado itself.
        if (link)
            connect(link, &kit::DBLink::Written, this, [this] { m_alterado = true; });
        m_editores.insert(c.campo.toUpper(), editor);
        // Each field takes two grid columns, label then editor. With colunas = 2, the fourth field
        // (i = 3) goes to row 1, with its label in column 2 and its editor in column 3.
        const int linha = i / colunas, coluna = (i % colunas) * 2;
        m_grade->addWidget(rotulo, linha, coluna);
        m_grade->addWidget(editor, linha, coluna + 1);
        m_grade->setColumnStretch(coluna + 1, 1);
    }
    show();
    if (!aCampos.isEmpty())
        if (QWidget *primeiro = Editor(aCampos.first().campo))
            primeiro->setFocus();
}

QWidget *FormularioEdicao::Editor(const QString &aCampo) const { return m_editores.value(aCampo.toUpper()); }

void FormularioEdicao::Salvar()
{
    if (!m_ds)
        return fechar();
    // A date typed and not yet left is written first.
    btSalvar->setFocus();
    // If the focus did not go to the button, the editor that still has it is made to give it up
    // before the row is posted.
    if (QWidget *focado = QApplication::focusWidget(); focado && isAncestorOf(focado) && focado != btSalvar)
        focado->clearFocus();
    // Should post() throw, fechar() is not reached: the editors and m_ds stay, so the entry can be
    // corrected or cancelled.
    if (m_ds->state() == dsEdit || m_ds->state() == dsInsert)
        m_ds->post();
    fechar();
}

void FormularioEdicao::Cancelar()
{
    // A row that is only being browsed has nothing to undo, and the form just closes.
    if (m_ds && (m_ds->state() == dsEdit || m_ds->state() == dsInsert))
        m_ds->cancel();
    fechar();
}

bool FormularioEdicao::Fechar()
{
    if (!Aberto())
        return true;
    // The question is asked only when a row is pending and an editor changed something; a new row
    // left untouched is dropped without asking. Answer 6 saves, and any other answer cancels the
    // changes. False means that Protegido reported the save as not done, so a caller must not move
    // on.
    const bool pendente = m_ds->state() == dsEdit || m_ds->state() == dsInsert;
    if (pendente && m_alterado
        && Confirmar(QStringLiteral("Os dados foram alterados. Você quer salvar estas modificações?")) == 6) {
        if (!kit::Protegido([this] { Salvar(); }))
            return false;
        return true;
    }
    Cancelar();
    return true;
}

void FormularioEdicao::fechar()
{
    // An editor still focused is left while the row it shows is still there.
    if (QWidget *focado = QApplication::focusWidget(); focado && isAncestorOf(focado))
        focado->clearFocus();
    // The editors go while m_ds is still set, and Fechado comes last, so that a receiver finds the
    // form hidden, empty and detached and can call Abrir again.
    hide();
    limpar();
    m_ds = nullptr;
    m_alterado = false;
    emit Fechado();
}

void FormularioEdicao::keyPressEvent(QKeyEvent *event)
{
    // Escape is not passed on to the base class, so a surrounding dialog does not close along with
    // the form.
    if (event->key() == Qt::Key_Escape) {
        kit::Protegido([this] { Cancelar(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves on to the next editor, and saves from the last one.
        QWidget *focado = QApplication::focusWidget();
        // The grid keeps the order in which Abrir added the fields, so skipping the labels gives
        // the editors in field order. With three of them, Enter in the first goes to the second,
        // and Enter in the third saves.
        QList<QWidget *> ordem;
        for (int i = 0; i < m_grade->count(); ++i)
            if (QWidget *w = m_grade->itemAt(i)->widget(); w && !qobject_cast<QLabel *>(w))
                ordem << w;
        const qsizetype at = ordem.indexOf(focado);
        if (at >= 0 && at + 1 < ordem.size())
            ordem.at(at + 1)->setFocus();
        else
            kit::Protegido([this] { Salvar(); });
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace categorias
