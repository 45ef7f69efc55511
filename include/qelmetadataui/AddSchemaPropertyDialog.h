#pragma once
// The "Add Property" dialog, which asks for the name and the value kind of a new property of a
// custom schema.

#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadataui/Export.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

/// Runs the dialog modally over parent (not owned), drawing with supplier. OK is accepted only
/// for a name that is not empty and whose XML name (GenerateXMLNameFromUnicodeString) no property
/// of schema has yet; otherwise a stop alert says why and the dialog stays open. Returns true when
/// the user confirmed with OK: xmlName then holds the property's XML name, enteredName the name as
/// typed and typeIndex the chosen kind (0 integer, 1 real, 2 text, 3 Boolean). After Cancel the
/// three keep what the caller had in them.
QELMETADATAUI_API bool DoAddSchemaPropertyDialog(boost::shared_ptr<qelmetadata::SchemaDefinition> const& schema,
                                                 qelcore::U16String& xmlName, qelcore::U16String& enteredName,
                                                 int& typeIndex,
                                                 qelui::pictor::SupplierInterface const* supplier,
                                                 qelui::ui::UI_Node* parent);

}  // namespace qelmetadataui
