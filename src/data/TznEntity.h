#pragma once
// Base of the plain objects that stand for a row: id, GUID, stamps, a deleted flag and
// whether the object is new, unchanged, modified or deleted. Objects are made through the
// factories, which run the descendant's Initialize the way the row's constructors do.

#include <QDateTime>
#include <QString>
#include <memory>

enum TznEntityState { esNew = 0, esUnchanged = 1, esModified = 2, esDeleted = 3 };

class TznEntity
{
public:
    virtual ~TznEntity() = default;

    // A fresh object: a temporary ID (milliseconds since midnight), a new GUID, both stamps now.
    template <class T = TznEntity>
    static std::unique_ptr<T> Create()
    {
        std::unique_ptr<T> e(new T());
        e->initFresh(msecsSinceMidnight());
        static_cast<TznEntity *>(e.get())->Initialize();
        return e;
    }
    // The same with the given ID; Initialize is not run.
    template <class T = TznEntity>
    static std::unique_ptr<T> Create(int anId)
    {
        std::unique_ptr<T> e(new T());
        e->initFresh(anId);
        return e;
    }
    // An object for a row read from the database; GUID and stamps stay empty.
    template <class T = TznEntity>
    static std::unique_ptr<T> ReCreate(int anID, bool isDeleted)
    {
        std::unique_ptr<T> e(new T());
        e->initRead(anID, isDeleted);
        static_cast<TznEntity *>(e.get())->Initialize();
        return e;
    }
    // For rows keyed by a GUID: id -1.
    template <class T = TznEntity>
    static std::unique_ptr<T> ReCreate(const QString &aGID, bool isDeleted)
    {
        std::unique_ptr<T> e = ReCreate<T>(-1, isDeleted);
        e->FGUID = aGID;
        return e;
    }

    int ID() const { return FID; }
    void setID(int v) { FID = v; }
    QString GUID() const { return FGUID; }
    void setGUID(const QString &v) { FGUID = v; }
    QDateTime CreateAt() const { return FCreateAt; }
    void setCreateAt(const QDateTime &v) { FCreateAt = v; }
    QDateTime UpdateAt() const { return FUpdateAt; }
    void setUpdateAt(const QDateTime &v) { FUpdateAt = v; }
    bool Deleted() const { return FDeleted; }
    void setDeleted(bool v);  // true also makes the state esDeleted
    TznEntityState State() const { return FState; }
    void setState(TznEntityState v) { FState = v; }

    bool IsNew() const { return FState == esNew; }
    bool IsModified() const { return FState == esModified; }
    bool IsDeleted() const { return FState == esDeleted; }
    void Modified();  // a new object stays new
    void Saved() { FState = esUnchanged; }

    static int msecsSinceMidnight();

protected:
    TznEntity() = default;
    // Descendants that own objects create them here.
    virtual void Initialize() {}

private:
    void initFresh(int anId);
    void initRead(int anID, bool isDeleted);

    int FID = 0;
    QString FGUID;
    QDateTime FCreateAt;
    QDateTime FUpdateAt;
    bool FDeleted = false;
    TznEntityState FState = esNew;
};
