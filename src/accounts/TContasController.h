#pragma once
// The accounts controller: finding an account for the schedules under the busy cursor.

#include <QObject>
#include <memory>

class TConta;

class TContasController : public QObject
{
    Q_OBJECT
public:
    explicit TContasController(QObject *parent = nullptr);
    ~TContasController() override;

    // TContaData::FindConta with the hourglass cursor while it runs.
    std::unique_ptr<TConta> ContaById(int anId);
};

// The one global instance (set while a TContasController exists).
extern TContasController *ContasController;
