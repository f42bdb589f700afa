#include "ErrorState.h"

namespace tvm {

void ErrorState::set(int errorCode) { set(errorCode, standardText(errorCode)); }

void ErrorState::set(int errorCode, const QString &description)
{
    code = errorCode;
    cause = ErrorCause::None;
    text = description;
    driverText.clear();
    driverCode.clear();
    detail.clear();
}

void ErrorState::setDriver(const QString &message, int sqliteCode)
{
    code = Error::FileSystem;
    cause = ErrorCause::None;
    detail.clear();
    text = standardText(Error::FileSystem);
    driverText = message;
    driverCode = QString::number(sqliteCode);
}

QString ErrorState::standardText(int errorCode)
{
    switch (errorCode) {
    case Error::None:
        return {};
    case Error::FileNotFound:
        return QStringLiteral("File Not Found");
    case Error::PathNotFound:
        return QStringLiteral("Path Not Found");
    case Error::AccessDenied:
        return QStringLiteral("Access Denied");
    case Error::EntryNotFound:
        return QStringLiteral("Entry Not Found");
    case Error::FileLocked:
        return QStringLiteral("File Is Already Locked");
    case Error::NoRecord:
        return QStringLiteral("Record Not Available");
    case Error::FileNotOpen:
        return QStringLiteral("File Not Open");
    case Error::BadKey:
        return QStringLiteral("Key File Must Be Rebuilt");
    case Error::BadRecordDeclaration:
        return QStringLiteral("Invalid Record Declaration");
    case Error::DamagedRecord:
        return QStringLiteral("Record Cannot Be Read");
    case Error::AlreadyOpen:
        return QStringLiteral("File Already Open");
    case Error::NotInTransaction:
        return QStringLiteral("No Transaction Active");
    case Error::BadCommand:
        return QStringLiteral("Driver Command Not Understood");
    case Error::FileSystem:
        return QStringLiteral("File System Error");
    default:
        return QStringLiteral("Unknown Error");
    }
}

}  // namespace tvm
