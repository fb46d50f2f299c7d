/*
 * Reads and writes settings in the framework's XML properties form under this code's own limits.
 * loadProperties reads the file up to kMaxSettingsBytes, parses it and copies each named VALUE
 * into a property set. saveProperties turns a set back into one VALUE per key and replaces the
 * file through replaceFileContents. SafePropertiesFile is a framework properties file whose own
 * loading and saving are turned off; it loads its target in the constructor and saves it when its
 * own change messages arrive and when it is destroyed.
 */
#include "presets/SettingsFile.h"

#include "presets/AtomicFile.h"
#include "presets/InputLimits.h"

namespace BwkFiles
{
namespace
{
juce::PropertiesFile::Options unsavedOptions()
{
    // The framework neither reads nor writes: this class does both.
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    // A negative delay starts no save timer, so saving is left to the change listener below.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

juce::Result loadProperties (const juce::File& file, juce::PropertySet& into)
{
    // A missing file succeeds and adds nothing to `into`.
    if (! file.exists())
        return juce::Result::ok();

    juce::MemoryBlock data;
    if (auto read = BwkLimits::readFile (file, kMaxSettingsBytes, data); read.failed())
        return read;

    juce::String whyNot;
    const auto xml = BwkLimits::parseXml (static_cast<const char*> (data.getData()), data.getSize(), &whyNot);
    if (xml == nullptr)
        return juce::Result::fail (whyNot);
    if (! xml->hasTagName ("PROPERTIES"))
        return juce::Result::fail ("it is not a settings file");

    // Values are set only after the whole document parsed, so a failed read adds nothing.
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        // A value holding XML is kept as an element, as the framework writes it.
        const auto* child = e->getFirstChildElement();
        // A nested element is stored as single-line text without a header, which starts with '<',
        // so saveProperties turns it back into an element.
        into.setValue (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                              : e->getStringAttribute ("val"));
    }
    return juce::Result::ok();
}

juce::Result saveProperties (const juce::File& file, juce::PropertySet& values)
{
    juce::XmlElement doc ("PROPERTIES");
    const auto& all = values.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", all.getAllKeys()[i]);
        const auto& value = all.getAllValues()[i];
        // Only text that starts with '<' and parses becomes an element; text such as "<abc" fails
        // to parse and is kept in "val".
        if (value.trimStart().startsWithChar ('<'))
        {
            if (auto child = juce::parseXML (value))
            {
                e->addChildElement (child.release());
                continue;
            }
        }
        e->setAttribute ("val", value);
    }
    return replaceFileContents (file, doc.toString());
}

SafePropertiesFile::SafePropertiesFile (const juce::File& location)
    : juce::PropertiesFile (juce::File(), unsavedOptions())
    , target (location)
{
    loadProperties (target, *this);
    // Loading marked the set as changed; clearing the mark keeps the change messages that loading
    // posted from writing the file again.
    setNeedsToBeSaved (false);
    addChangeListener (this);
}

SafePropertiesFile::~SafePropertiesFile()
{
    // The listener is removed first, so the final save cannot start another one through the
    // callback.
    removeChangeListener (this);
    if (needsToBeSaved())
        saveNow();
}

juce::Result SafePropertiesFile::saveNow()
{
    auto result = saveProperties (target, *this);
    // After a failed write the set stays marked, so the next change or the destructor tries again.
    if (result.wasOk())
        setNeedsToBeSaved (false);
    return result;
}

void SafePropertiesFile::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (needsToBeSaved())
        saveNow();
}
} // namespace BwkFiles
