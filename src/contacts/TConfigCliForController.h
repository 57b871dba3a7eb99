#pragma once
// Holds the payee-form rules read from the configuration; the settings save refills the same
// object, so a changed rule applies to the next payee saved.

#include <QObject>

class TConfigCliFor;

class TConfigCliForController : public QObject
{
    Q_OBJECT
public:
    explicit TConfigCliForController(QObject *parent = nullptr);
    ~TConfigCliForController() override;

    TConfigCliFor *ConfigCliFor() const { return FConfigCliFor; }
    // Only replaces the reference; the object made at creation stays owned here.
    void SetConfigCliFor(TConfigCliFor *value) { FConfigCliFor = value; }

private:
    TConfigCliFor *FOwned;
    TConfigCliFor *FConfigCliFor;
};

extern TConfigCliForController *ConfigCliForController;
