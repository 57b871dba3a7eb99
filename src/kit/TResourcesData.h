#pragma once
// Shared resources of the screens: the save-file dialog, and the dressing of the period
// filter buttons (day, month, year) with their captions, calendar pictures and colour.

#include <QDate>
#include <QList>
#include <QObject>
#include <memory>

class TSaveDialog;
class TznButton;

class TResourcesData : public QObject
{
    Q_OBJECT
public:
    explicit TResourcesData(QObject *parent = nullptr);
    ~TResourcesData() override;

    // The shared dialog titled "Salvar como", prepared for anExtension and aTitle.
    TSaveDialog *GetSaveDialog(const QString &anExtension, const QString &aTitle);

    // The toggled period button shows in the active colour.
    void SetActiveBtColor(const QList<TznButton *> &aButtons);
    // Day, month and year buttons dressed for today (each may be null).
    void AtualizarDataBtFiltros(TznButton *btDia, TznButton *btMes, TznButton *btAno,
                                const QDate &hoje = QDate::currentDate());
    void AtualizarMesBtFiltro(const QDate &aData, TznButton *btMes, bool AlterarCaption);
    void AtualizarAnoBtFiltro(const QDate &aData, TznButton *btAno);

    TSaveDialog *dlgSaveDialog() const { return m_saveDialog.get(); }

private:
    std::unique_ptr<TSaveDialog> m_saveDialog;
};

// The one global instance (set while a TResourcesData exists).
extern TResourcesData *ResourcesData;
