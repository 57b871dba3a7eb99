/*
 * Keeps one save dialog for all callers and dresses the day, month and year filter buttons with a
 * caption and a calendar picture. The pictures come from the lists in ImagensDm when that object
 * exists, and otherwise are drawn on the spot. Both routes meet in setPicture, which decides
 * between image list and glyph by what the button already has.
 */
#include "kit/TResourcesData.h"

#include "data/BrFormat.h"
#include "kit/TImagensDm.h"
#include "kit/TSaveDialog.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"

TResourcesData *ResourcesData = nullptr;

namespace {

// The active period button's colour.
constexpr int kCorBotaoAtivo = 10188068;

// The picture goes to the button's normal style: into its image list when it has one,
// else as its glyph.
void setPicture(TznButton *button, kit::ImageList *list, int index, const QPixmap &fallback)
{
    TznMainButtonStyle *style = button->Style();
    // The list route needs a button that already has an image list; one without gets the picture
    // as a glyph.
    if (style->Images() && list) {
        style->SetImages(list);
        style->SetImageIndex(index);
        return;
    }
    const QPixmap picture = list ? list->Picture(index) : QPixmap();
    style->SetGlyph(picture.isNull() ? fallback : picture);
}

} // namespace

TResourcesData::TResourcesData(QObject *parent)
    : QObject(parent), m_saveDialog(std::make_unique<TSaveDialog>())
{
    m_saveDialog->Title = QStringLiteral("Salvar como");
    ResourcesData = this;
}

TResourcesData::~TResourcesData()
{
    if (ResourcesData == this)
        ResourcesData = nullptr;
}

TSaveDialog *TResourcesData::GetSaveDialog(const QString &anExtension, const QString &aTitle)
{
    // Stays empty for other extensions. The comparison is exact, and the dot is added below, so
    // the extension is passed in lower case without one.
    QString kind;
    if (anExtension == QLatin1String("xls") || anExtension == QLatin1String("xlsx"))
        kind = QStringLiteral(" MS Excel");
    else if (anExtension == QLatin1String("csv"))
        kind = QStringLiteral(" CSV");
    else if (anExtension == QLatin1String("pdf"))
        kind = QStringLiteral(" Adobe PDF");
    // Each call overwrites these three fields of the one shared dialog, so callers should use it
    // before asking again. FileName and InitialDir keep their earlier values.
    m_saveDialog->DefaultExt = anExtension;
    m_saveDialog->Title = aTitle;
    m_saveDialog->Filter = QStringLiteral("Arquivos ") + kind + QStringLiteral(" ( *.") + anExtension
                           + QStringLiteral(" )|*.") + anExtension + QStringLiteral("|Todos os arquivos ( *.* )|*.*");
    return m_saveDialog.get();
}

void TResourcesData::SetActiveBtColor(const QList<TznButton *> &aButtons)
{
    for (TznButton *bt : aButtons) {
        if (!bt)
            continue;
        // Only the down style changes, so the raised look of a button is untouched. Null entries
        // were skipped above.
        bt->DownStyle()->SetColor(ColorFromTColor(kCorBotaoAtivo));
        bt->DownStyle()->SetBorderColor(ColorFromTColor(kCorBotaoAtivo));
        bt->DownStyle()->SetDrawBorder(true);
    }
}

void TResourcesData::AtualizarDataBtFiltros(TznButton *btDia, TznButton *btMes, TznButton *btAno, const QDate &hoje)
{
    if (btDia) {
        btDia->setText(BrFormat::format(hoje, u"dd"));
        // Days count from 1 and pictures from 0, so day 31 takes index 30, the last one.
        setPicture(btDia, ImagensDm ? ImagensDm->imgCalDias : nullptr, hoje.day() - 1,
                   TImagensDm::CalendarPicture(QString(), QString::number(hoje.day())));
    }
    if (btMes)
        AtualizarMesBtFiltro(hoje, btMes, true);
    if (btAno)
        AtualizarAnoBtFiltro(hoje, btAno);
}

void TResourcesData::AtualizarMesBtFiltro(const QDate &aData, TznButton *btMes, bool AlterarCaption)
{
    if (!btMes)
        return;
    // With AlterarCaption false the button keeps its text and only the picture follows the date.
    if (AlterarCaption)
        btMes->setText(BrFormat::format(aData, u"MMM"));
    setPicture(btMes, ImagensDm ? ImagensDm->imgCalMeses : nullptr, aData.month() - 1,
               TImagensDm::CalendarPicture(QString(), BrFormat::monthShortName(aData.month())));
}

void TResourcesData::AtualizarAnoBtFiltro(const QDate &aData, TznButton *btAno)
{
    if (!btAno)
        return;
    btAno->setText(BrFormat::format(aData, u"yyyy"));
    // A year outside 2010..2034 gets a picture drawn for it.
    const QPixmap own = TImagensDm::CalendarPicture(QString(), QString::number(aData.year()));
    // 2010 gives 0 and 2034 gives 24; 2035 gives 25, which equals the count and so is not listed.
    const int index = aData.year() - 2010;
    const bool listed = ImagensDm && index >= 0 && index < ImagensDm->imgCalAnos->Count();
    if (listed) {
        setPicture(btAno, ImagensDm->imgCalAnos, index, own);
    } else {
        // Detaches the list so the glyph is used. A later listed year then also arrives as a
        // glyph, because setPicture finds no list on the button.
        btAno->Style()->SetImages(nullptr);
        btAno->Style()->SetGlyph(own);
    }
}
