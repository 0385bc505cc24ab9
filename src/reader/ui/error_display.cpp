#include "reader/ui/error_display.h"

#include <QMessageBox>
#include <exception>
#include <filesystem>

#include "reader/ui/application_title.h"
#include "reader/ui/i18n/error_texts.h"

namespace qlx::reader::ui {

QString ErrorDisplayText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
    return message + QLatin1Char('.');
  }
  return message;
}

void ShowErrorMessage(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorDisplayText(message),
                  QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorMessageBox"));
  // Errors name files and addresses from the message: shown as they are, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString CurrentExceptionMessage() {
  try {
    throw;
  } catch (const platform::EAbort&) {
    return QString();
  } catch (const std::filesystem::filesystem_error& e) {
    // The file layer's own text names the file.
    return QString::fromLocal8Bit(e.what());
  } catch (const errors::FileError& e) {
    return FileErrorText(e);
  } catch (const container::EInkvaultError& e) {
    return ContainerErrorText(e);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QString();
  }
}

}  // namespace qlx::reader::ui
