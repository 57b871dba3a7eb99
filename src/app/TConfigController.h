#pragma once
// The configuration area's controller module: made at start-up in its place after the
// configuration module; it carries no operation of its own in this edition.

#include <QObject>

class TConfigController : public QObject
{
    Q_OBJECT
public:
    explicit TConfigController(QObject *parent = nullptr);
    ~TConfigController() override;
};

extern TConfigController *ConfigController;
