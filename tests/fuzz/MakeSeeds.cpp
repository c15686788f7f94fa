// Writes the seed corpora under the given folder (corpus/ of this folder):
//   vimbo_fuzz_seeds tests/fuzz/corpus
// The seeds are committed; run this again when the state format changes.
#include "FuzzHarness.h"
#include "processor/state/StateBlock.h"

namespace
{
    // An existing file of that name is replaced, so a second run overwrites the seeds instead of
    // adding to them.
    void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
    {
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
    }

    // The byte count leaves out the terminating zero, so the seed ends with the text's last
    // character.
    juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // The XML must be well formed: the parsed result is dereferenced, and jassert stops on a null
    // one in debug builds alone.
    juce::MemoryBlock blockOf (const juce::String& xml)
    {
        auto parsed = juce::parseXML (xml);
        jassert (parsed != nullptr);
        return makeStateBlock (*parsed);
    }

    void writeStateSeeds (const juce::File& folder)
    {
        // Taken before anything is changed, because this block is both the default seed and the
        // state put back further down.
        const auto full = vimbo::fuzz::saveState();
        write (folder, "default", full);
        write (folder, "truncated", juce::MemoryBlock (full.getData(), full.getSize() / 3));

        // Everything set that changes the engine's shape, with routes and extras.
        auto& p = vimbo::fuzz::processor();
        // The values are in each parameter's own units; convertTo0to1() turns them into the 0..1
        // form that setValueNotifyingHost() takes.
        for (const auto& [id, value] : { std::pair { "tk_vmb_os_b", 1.0f }, { "tk_vmb_vcf1res_s", 1.0f },
                                         { "tk_vmb_vcf1freq_s", 20000.0f }, { "tk_vmb_unison_b", 1.0f },
                                         { "tk_vmb_arpon_b", 1.0f }, { "tk_vmb_lfo1sync_b", 1.0f },
                                         { "vmb_amt_LFO1__VCF1_Freq", 1000.0f } })
        {
            auto* parameter = p.getValueTreeState().getParameter (id);
            jassert (parameter != nullptr);
            if (parameter != nullptr)
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        p.setModConnected ("LFO1", "VCF1 Freq", true);
        p.setModConnected ("VELO", "VCF1 Res", true);
        p.setExtraProperty ("Pads/Warm", "tk_vmb_presetname", "EXTRA");
        write (folder, "rich", vimbo::fuzz::saveState());
        // The processor is shared, so the changes made for the rich seed are undone here.
        p.setStateInformation (full.getData(), (int) full.getSize());

        // The root differs from the expected VIMBO in case alone here, and in the whole name in
        // the foreign seed below.
        write (folder, "mixed-case", blockOf ("<vimbo><PARAM id=\"tk_vmb_output_s\" value=\"12.0\"/></vimbo>"));
        write (folder, "foreign", blockOf ("<OTHER><PARAM id=\"tk_vmb_output_s\" value=\"12.0\"/></OTHER>"));
        // Well-formed XML with awkward content: child elements beside the parameters, a value that
        // is not a number and one of enormous size.
        write (folder, "transient", blockOf (
            "<VIMBO><ABSlots><A/><B/></ABSlots><VIMBOMIDIMAP><map cc=\"1\" param=\"tk_vmb_output_s\"/></VIMBOMIDIMAP>"
            "<PARAM id=\"tk_vmb_output_s\" value=\"nan\"/><PARAM id=\"tk_vmb_vcf2freq_s\" value=\"-1e38\"/></VIMBO>"));
    }

    void writeMapSeeds (const juce::File& folder)
    {
        auto& map = vimbo::fuzz::processor().midiMap;
        map.clearAll();
        // Controllers 0 and 127 are the two ends of the MIDI range. The map stores a parameter's
        // index, not its ID, hence the lookup.
        for (const auto& [cc, id] : { std::pair { 1, "tk_vmb_vcf1freq_s" }, { 74, "tk_vmb_vcf1res_s" },
                                      { 127, "tk_vmb_output_s" }, { 0, "tk_vmb_os_b" } })
            map.ccToParameter[(size_t) cc].store (map.indexOfParameter (id));

        // The map writes its own file here without going through write(), so the folder has to be
        // made first.
        folder.createDirectory();
        map.saveToFile (folder.getChildFile ("saved"));
        map.clearAll();

        write (folder, "empty-map", textBlock ("<VIMBOMIDIMAP/>"));
        // Controller numbers just outside 0..127 on both sides, an unknown parameter, a missing
        // one and an element of another name, under a root in lower case.
        write (folder, "odd-entries", textBlock (
            "<vimbomidimap><MAP cc=\"-1\" param=\"tk_vmb_output_s\"/><map cc=\"128\" param=\"tk_vmb_output_s\"/>"
            "<map cc=\"5\" param=\"no_such_id\"/><map cc=\"5\"/><other cc=\"6\" param=\"tk_vmb_os_b\"/></vimbomidimap>"));
    }

    void writeValueTextSeeds (const juce::File& folder)
    {
        // Header: parameter index (two bytes), sync switches, a raw float.
        const struct { int parameter; uint8_t sync; float raw; const char* text; } seeds[] {
            { 43, 0, 1000.0f, "2.5k" }, { 43, 0, 0.0f, "20000" }, { 0, 0, 0.5f, "ON" },
            { 77, 1, 1.0f, "1/4T" }, { 77, 0, 30.0f, "12.5" }, { 64, 4, 3.0f, "1/16D" },
            { 10, 0, 500.0f, "1.5 s" }, { 10, 0, 50.0f, "250 ms" }, { 62, 0, -12.0f, "-6" },
            { 200, 0, -1000.0f, "-500" }, { 305, 0, 1000.0f, "1000" }, { 44, 0, 0.5f, "50" },
        };

        int n = 0;
        for (const auto& seed : seeds)
        {
            // The layout mirrors what ValueTextFuzz reads: seven header bytes, then the text. The
            // index goes low byte first, so 305 is written as 49, 1. Bit 0 of the sync byte is the
            // first LFO's switch and bit 2 the arpeggiator's, so 4 turns on the latter alone.
            juce::MemoryOutputStream out;
            out.writeByte ((char) (seed.parameter & 0xff));
            out.writeByte ((char) (seed.parameter >> 8));
            out.writeByte ((char) seed.sync);
            out.writeFloat (seed.raw);
            // No terminating zero is written; the target takes all remaining bytes as the text.
            out.write (seed.text, std::strlen (seed.text));
            write (folder, "seed-" + juce::String (n++), out.getMemoryBlock());
        }
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }

    // A relative argument is resolved against the working directory; getChildFile() takes an
    // absolute path as it is.
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The state seeds come first, so that the default one is saved from a newly built processor.
    writeStateSeeds (corpus.getChildFile ("state"));
    writeMapSeeds (corpus.getChildFile ("midimap"));
    writeValueTextSeeds (corpus.getChildFile ("valuetext"));
    return 0;
}
