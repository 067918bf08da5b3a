#include "installer/Installation.h"

#include "installer/ExecuteSequence.h"
#include "installer/InstallerLog.h"
#include "installer/Session.h"
#include "platform/RegistryStore.h"
#include "platform/RootFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace installer {
namespace {

constexpr const char* kUninstallKeyPrefix =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Absolute(const std::string& path)
{
    if (path.starts_with('/')) {
        return path;
    }
    char folder[4096];
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) + "/" + path : path;
}

// Why a package with its transforms cannot serve, and the result that ends the run then.
struct Unusable
{
    int result;
    std::string why;
};

// The package at `path` with `transforms` applied, when it is the installed product of
// `record` (when given) in its installed language.
std::variant<InstallerPackage, Unusable> OpenAs(const std::string& path,
                                                const std::vector<std::string>& transforms,
                                                const ProductRecord* record = nullptr)
{
    auto package = InstallerPackage::Open(path);
    if (!package) {
        return Unusable{kResultPackageOpenFailed,
                        "the package cannot be opened: " + package.Error()};
    }
    for (const std::string& transform : transforms) {
        if (auto applied = package.Value().ApplyTransform(transform); !applied) {
            return Unusable{kResultTransformFailed,
                            "the transform cannot be applied: " + applied.Error()};
        }
    }
    if (record != nullptr && package.Value().Property("ProductCode") != record->productCode) {
        return Unusable{kResultPackageOpenFailed,
                        "the package " + path + " is not the product " + record->productCode};
    }
    if (record != nullptr && !transforms.empty() &&
        std::atoi(package.Value().Property("ProductLanguage").c_str()) != record->language) {
        return Unusable{kResultTransformFailed, "the transforms of " + path +
                                                    " do not give the installed language " +
                                                    std::to_string(record->language)};
    }
    return package.Take();
}

// The package with its transforms, or the result that ends the run.
std::variant<InstallerPackage, int> OpenPackage(const std::string& path,
                                                const std::vector<std::string>& transforms)
{
    auto opened = OpenAs(path, transforms);
    if (const Unusable* unusable = std::get_if<Unusable>(&opened)) {
        LogLine(unusable->why);
        return unusable->result;
    }
    return std::move(std::get<InstallerPackage>(opened));
}

std::vector<std::string> TransformPathsOf(const ProductRecord& record)
{
    std::vector<std::string> paths;
    for (const std::string& name : record.transforms) {
        paths.push_back(ProductStore::FolderOf(record.productCode).Path() + name);
    }
    return paths;
}

// The installed product's cached package with its cached transforms. What of them cannot be
// read (damaged, gone) is taken from the first of `packages` and of `transforms` that give the
// same product in its installed language, else from the files it was installed from, and is
// cached again.
std::variant<InstallerPackage, int> OpenInstalled(const ProductRecord& record,
                                                  std::vector<std::string> packages,
                                                  const std::vector<std::string>& transforms)
{
    const std::string cached =
        ProductStore::FolderOf(record.productCode).Path() + ProductRecord::kPackageName;
    const std::vector<std::string> cachedTransforms = TransformPathsOf(record);
    auto opened = OpenAs(cached, cachedTransforms, &record);
    if (std::holds_alternative<InstallerPackage>(opened)) {
        return std::move(std::get<InstallerPackage>(opened));
    }
    const Unusable failure = std::get<Unusable>(opened);
    LogLine("the cached copy of " + record.productCode + " cannot be used: " + failure.why);
    // Found again without anyone naming them, they must be the ones root left there.
    packages.insert(packages.begin(), cached);
    if (platform::IsRootsAloneFile(record.source)) {
        packages.push_back(record.source);
    }
    std::vector<std::vector<std::string>> transformSets = {cachedTransforms};
    if (!transforms.empty() && transforms.size() == cachedTransforms.size()) {
        transformSets.push_back(transforms);
    }
    if (!cachedTransforms.empty() && record.transformSources.size() == cachedTransforms.size() &&
        std::all_of(record.transformSources.begin(), record.transformSources.end(),
                    platform::IsRootsAloneFile)) {
        transformSets.push_back(record.transformSources);
    }
    for (const std::string& path : packages) {
        for (const std::vector<std::string>& set : transformSets) {
            if (path.empty() || (path == cached && set == cachedTransforms) ||
                !std::holds_alternative<InstallerPackage>(OpenAs(path, set, &record))) {
                continue;
            }
            // Cached again before the run, which may remove the files they came from
            // (Install.dat, lang.mst) and reads the package's streams on demand.
            std::vector<std::pair<std::string, std::string>> copies; // name, from
            if (path != cached) {
                copies.emplace_back(ProductRecord::kPackageName, path);
            }
            for (std::size_t i = 0; i < set.size(); ++i) {
                if (set[i] != cachedTransforms[i]) {
                    copies.emplace_back(record.transforms[i], set[i]);
                }
            }
            bool recached = true;
            for (const auto& [name, from] : copies) {
                recached = recached && ProductStore().Recache(record.productCode, name, from);
                if (recached) {
                    LogLine(from + " is cached again as " + name);
                }
            }
            if (recached) {
                // Read again from the copies: what was checked may have changed meanwhile.
                auto copied = OpenAs(cached, cachedTransforms, &record);
                if (std::holds_alternative<InstallerPackage>(copied)) {
                    return std::move(std::get<InstallerPackage>(copied));
                }
                LogLine(std::get<Unusable>(copied).why);
                return std::get<Unusable>(copied).result;
            }
        }
    }
    LogLine(failure.result == kResultTransformFailed
                ? "name the installed language's transforms with TRANSFORMS=, or run the "
                  "same version's setup again"
                : "name the product's package after /i, or run the same version's setup again");
    return failure.result;
}

// The installed product that was installed from the missing file `path`.
std::optional<ProductRecord> ProductInstalledFrom(const std::string& path)
{
    // Its folder may be gone too: what is left of the path is resolved, the rest read as is.
    std::error_code error;
    const std::string resolved = std::filesystem::weakly_canonical(Absolute(path), error);
    if (error || ::access(resolved.c_str(), F_OK) == 0 || errno != ENOENT) {
        return std::nullopt;
    }
    for (ProductRecord& record : ProductStore().List()) {
        if (record.source == resolved) {
            return std::move(record);
        }
    }
    return std::nullopt;
}

MaintenanceTexts TextsOf(Session& session)
{
    MaintenanceTexts texts;
    texts.caption = session.DialogTitle("MaintenanceTypeDlg");
    texts.title = session.ControlText("MaintenanceTypeDlg", "Title");
    texts.description = session.ControlText("MaintenanceTypeDlg", "Description");
    texts.repairButton = session.ControlText("MaintenanceTypeDlg", "RepairButton");
    texts.repairText = session.ControlText("MaintenanceTypeDlg", "RepairText");
    texts.removeButton = session.ControlText("MaintenanceTypeDlg", "RemoveButton");
    texts.removeText = session.ControlText("MaintenanceTypeDlg", "RemoveText");
    texts.cancelButton = session.ControlText("MaintenanceTypeDlg", "Cancel");
    return texts;
}

} // namespace

int RunInstall(const std::string& packagePath, const std::vector<std::string>& transformPaths,
               MaintenanceRequest request, InstallerUi& ui, bool quiet)
{
    std::vector<std::string> transforms;
    for (const std::string& path : transformPaths) {
        transforms.push_back(Absolute(path));
    }
    auto opened = OpenPackage(Absolute(packagePath), transforms);
    if (const int* result = std::get_if<int>(&opened)) {
        // A removal stopped after it deleted the package it was installed from (Install.dat)
        // is finished, or the product repaired, from the installer's own copy.
        if (const std::optional<ProductRecord> source = ProductInstalledFrom(packagePath);
            source && *result == kResultPackageOpenFailed) {
            LogLine("the package is gone; it is the source of the installed product " +
                    source->productCode + ", whose cached package is used");
            return RunMaintenance(source->productCode, request, ui, quiet);
        }
        return *result;
    }
    InstallerPackage& package = std::get<InstallerPackage>(opened);
    const std::string productCode = package.Property("ProductCode");
    if (const std::optional<ProductRecord> record = ProductStore().Find(productCode)) {
        platform::RegistryStore store;
        if (request != MaintenanceRequest::Ask ||
            !store.Load(platform::RegistryHive::LocalMachine) ||
            store.KeyExists(kUninstallKeyPrefix + productCode)) {
            return RunMaintenance(productCode, request, ui, quiet, package.Path(), transforms);
        }
        // Asked to install, a removal stopped after it unregistered the product had only its
        // record left to delete: it is finished, and the package installed afresh.
        LogLine("the removal of " + productCode + " was stopped before its end; it is finished");
        ProductStore().Remove(*record);
    }
    Session session(std::move(package), transforms, RunMode::Install, ui);
    if (!IsProductCode(productCode)) {
        return session.Fail("the package's product code \"" + productCode +
                            "\" is not a GUID in braces with upper-case digits");
    }
    return RunExecuteSequence(session);
}

int RunMaintenance(const std::string& productCode, MaintenanceRequest request, InstallerUi& ui,
                   bool quiet, const std::string& packagePath,
                   const std::vector<std::string>& transformPaths)
{
    const std::optional<ProductRecord> record = ProductStore().Find(productCode);
    if (!record) {
        LogLine("the product " + productCode + " is not installed");
        return kResultUnknownProduct;
    }
    if (request == MaintenanceRequest::Ask && quiet) {
        return kResultSuccess;
    }
    auto opened = OpenInstalled(*record, {packagePath}, transformPaths);
    if (const int* result = std::get_if<int>(&opened)) {
        return *result;
    }
    RunMode mode = request == MaintenanceRequest::Remove ? RunMode::Remove : RunMode::Repair;
    if (request == MaintenanceRequest::Ask) {
        Session asking(std::get<InstallerPackage>(opened), {}, RunMode::Repair, ui);
        const MaintenanceChoice choice = ui.ChooseMaintenance(TextsOf(asking));
        if (choice == MaintenanceChoice::Cancel) {
            return kResultUserExit;
        }
        mode = choice == MaintenanceChoice::Remove ? RunMode::Remove : RunMode::Repair;
    }
    Session session(std::move(std::get<InstallerPackage>(opened)), TransformPathsOf(*record), mode,
                    ui);
    session.SetInstalledRecord(*record);
    return RunExecuteSequence(session);
}

int RemoveInstalledProduct(const ProductRecord& record, InstallerUi& ui,
                           std::vector<TargetFolder> upgradingFolders)
{
    auto opened = OpenInstalled(record, {}, {});
    if (const int* result = std::get_if<int>(&opened)) {
        return *result;
    }
    Session session(std::move(std::get<InstallerPackage>(opened)), TransformPathsOf(record),
                    RunMode::Remove, ui);
    session.SetNested(true);
    session.SetInstalledRecord(record);
    session.SetUpgradingFolders(std::move(upgradingFolders));
    return RunExecuteSequence(session);
}

} // namespace installer
