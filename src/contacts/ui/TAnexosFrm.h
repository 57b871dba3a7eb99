#pragma once
// The attachment area at the foot of a record editor, in its least form: it opens the
// record's attachments in TAnexosData.qrAnexo and lists their names. Closing it leaves the
// dataset open, so that the owner's save after the dialog writes what was added. The full
// icon panel with preview, saving and removal comes with the attachments screens.

#include "app/ui/TCustomAnexosFrm.h"

class QLabel;

class TAnexosFrm : public TCustomAnexosFrm
{
    Q_OBJECT
public:
    TAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar);

    void Open() override;
    void CarregarAnexos() override;
    bool TemAnexos() override;

    QLabel *lbAnexos;
};
