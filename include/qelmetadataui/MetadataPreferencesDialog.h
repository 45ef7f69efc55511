#pragma once
// The "Metadata Display" settings dialog, in which the user chooses which properties the metadata
// panel shows, keeps choices as named settings, creates custom schemas and adds or removes their
// properties.

#include <set>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelmetadata/Ranges.h>
#include <qelmetadataui/Export.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

/// Runs the dialog modally over parent (not owned) and returns true when the user closed it with
/// OK. The schemas are listed in the range's order as a check-box tree of their displayable
/// properties. selectedPaths is edited in place while the dialog runs (paths the panel cannot
/// display are dropped from it first) and keeps every change whatever the result; lockedPaths are
/// rows a click never changes. Named settings are files in settingsFolder, which is created with
/// its missing parents when a setting is first saved; an empty folder turns them off.
/// modifiedSchemas receives every schema created or changed during the run; onAddProperty and
/// onRemoveProperty (either may be empty) are told of a property the user adds or removes and then
/// take the change to the schema upon themselves. includeArrays false gives array paths no row.
///
/// Failures the user can act on are told in a stop alert over the dialog, which stays open. A
/// setting that cannot be saved or deleted is named with the reason, and the pop-up then shows
/// what the folder holds. A new schema whose file the metadata framework will not write (a file
/// of that name holding anything else, a name too long for a file or holding path characters or
/// a zero character, a folder that cannot be made) is neither written nor registered nor put into
/// modifiedSchemas, and its name is asked for again. What can still end the dialog is raised out
/// of this call, the caller's sets keeping the changes made until then:
/// qelcore::Exception ("Invalid type conversion") for a layout resource whose widgets are not of
/// the classes it names; whatever onAddProperty or onRemoveProperty raise, passed on unchanged;
/// and std::bad_alloc.
///
/// The library writes the file of a new schema only: properties added or removed change the
/// schema definitions in memory (or the host's own, through the two functions). To keep them past
/// the next start, the host writes each schema of modifiedSchemas with
/// qelmetadata::RewriteSchemaFile when the dialog has returned: after OK, and after Cancel too,
/// which undoes nothing.
QELMETADATAUI_API bool DoMetadataPreferencesDialog(
    std::set<qelmetadata::Path>& selectedPaths, qelui::pictor::SupplierInterface* supplier,
    qelui::ui::UI_Node* parent,
    std::set<boost::shared_ptr<qelmetadata::SchemaDefinition>>& modifiedSchemas,
    qelcore::U16String const& settingsFolder, qelmetadata::SchemaDefinitionRange const& schemas,
    std::set<qelmetadata::Path> const& lockedPaths,
    boost::function<void(boost::shared_ptr<qelmetadata::SchemaDefinition>,
                         boost::shared_ptr<qelmetadata::PropertyDefinition>)> const& onAddProperty,
    boost::function<void(boost::shared_ptr<qelmetadata::SchemaDefinition>,
                         qelmetadata::Path const&)> const& onRemoveProperty,
    bool includeArrays);

}  // namespace qelmetadataui
