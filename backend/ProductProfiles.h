// Product profiles: everything that differs between the game products the
// launcher serves (title, style sheet, fonts, skin folder, web links,
// minimum-requirement texts, install-data name, short code, preferences
// file), and the factory that picks a profile from the product code.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace Ostrane
{

class BaseProductSpecific
{
public:
    virtual ~BaseProductSpecific();

    virtual QString title() const;
    virtual QString styleSheet() const;
    virtual int productId() const;
    virtual QString link(int index) const;
    virtual QString minSpecText(const QString& key) const;
    virtual std::string installDataBlobName(const std::string& locale) const;
    virtual std::string shortCode() const;
    virtual bool deleteGamePreferences() const;
    virtual bool isBeta() const;
    virtual std::string externalResourcesFile() const;
    virtual int iconResourceId() const;
    virtual bool registerFonts() const;

    const std::vector<std::string>& fontResources() const { return m_fonts; }

protected:
    explicit BaseProductSpecific(int productId);

    QString m_title;
    std::vector<std::string> m_fonts;
    QString m_styleSheet;
    int m_productId;
};

class ProductSpecific_OV2 : public BaseProductSpecific
{
public:
    ProductSpecific_OV2();
    QString link(int index) const override;
    QString minSpecText(const QString& key) const override;
    std::string installDataBlobName(const std::string& locale) const override;
    std::string shortCode() const override;
    int iconResourceId() const override;
};

class ProductSpecific_Z4 : public BaseProductSpecific
{
public:
    ProductSpecific_Z4();
    QString link(int index) const override;
    QString minSpecText(const QString& key) const override;
    std::string installDataBlobName(const std::string& locale) const override;
    std::string shortCode() const override;
    bool deleteGamePreferences() const override;
    int iconResourceId() const override;

protected:
    explicit ProductSpecific_Z4(int productId);
};

class ProductSpecific_Z4_BETA : public ProductSpecific_Z4
{
public:
    ProductSpecific_Z4_BETA();
    bool isBeta() const override;
};

class ProductSpecific_KEX : public BaseProductSpecific
{
public:
    ProductSpecific_KEX();
    QString link(int index) const override;
    QString minSpecText(const QString& key) const override;
    std::string installDataBlobName(const std::string& locale) const override;
    std::string shortCode() const override;
    int iconResourceId() const override;
};

// 1 the first product's beta, 2 the first product, 4 none (empty or unknown code).
int ProductIdFromCode(const std::string& productCode);

// The profile for a product code, owned by the caller. For a code that selects
// no product it reports the failure through the product-code hook (by default
// a message box, then the process ends with exit code 0) and returns null when
// the hook returns.
BaseProductSpecific* CreateProductSpecific(const std::string& productCode);

// What happens when the product code selects no product: receives the
// (translated) message text. The default shows it in a warning box as plain
// text and ends the process with exit code 0. Tests install their own.
using ProductCodeFailureHook = std::function<void(const QString& text)>;
ProductCodeFailureHook SetProductCodeFailureHook(ProductCodeFailureHook hook);
void DefaultProductCodeFailure(const QString& text);

} // namespace Ostrane
