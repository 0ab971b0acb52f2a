/* A minimal LV2 host built on lilv, independent of JUCE: it loads a plug-in the way
   LV2 hosts do, optionally applies a preset, sends patch:Set parameter messages and
   raw MIDI program changes through the control atom port, renders a fixed test
   signal and prints the output's statistics on one line.

   usage: lv2_render_host URI [--preset PRESET_URI] [--set PARAM_URI VALUE]...
                              [--program-change N] [--channel C] [--settle-ms MS]
          lv2_render_host --write-test-wav FILE   (the same test signal, for lv2apply)
          lv2_render_host --wav-stats FILE        (statistics of a stereo WAV)

   Before rendering, the host runs silent blocks (sleeping MS between them, as a real-time
   host would); --settle-ms 0 renders at once, as an offline host does.
*/
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Audio runs in 256-frame blocks at 48 kHz. The URI table holds 4096 entries and each atom buffer
   is 64 KiB. Any --set option beyond the sixteenth falls through to the unknown-argument error. */
enum
{
    blockSize = 256,
    sampleRate = 48000,
    maxUris = 4096,
    atomCapacity = 65536,
    maxSets = 16
};

/* A URI's URID is its index here plus one, which leaves 0 free to mean failure, as LV2 reserves
   it. */
static char* uris[maxUris];
static uint32_t numUris;

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void)handle;
    /* The plug-in and this host map through the same table, so every caller gets the same URID for
       the same URI. */
    for (uint32_t i = 0; i < numUris; ++i)
        if (strcmp (uris[i], uri) == 0)
            return i + 1;
    /* Once the table is full, new URIs map to 0. */
    if (numUris == maxUris)
        return 0;
    uris[numUris] = strdup (uri);
    return ++numUris;
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void)handle;
    return urid >= 1 && urid <= numUris ? uris[urid - 1] : NULL;
}

/* JUCE's program presets carry no port values, so there is nothing to set. */
static void setPortValue (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type)
{
    (void)symbol;
    (void)userData;
    (void)value;
    (void)size;
    (void)type;
}

/* The test signal: a decaying noise burst at the start of every second, right at 0.7 of left. */
static void testSignal (long frame, uint32_t* noise, float* left, float* right)
{
    *left = *right = 0.0f;
    /* Only the first quarter of each second sounds, frames 0 to 11999 of every 48000. Negative
       frames, the settling blocks, are silent and leave the noise state untouched, so rendering
       begins the same noise sequence that writeTestWav writes. */
    if (frame >= 0 && (frame % sampleRate) < sampleRate / 4)
    {
        *noise = *noise * 1664525u + 1013904223u;
        /* The envelope's time constant is 0.05 s, or 2400 frames, so by the burst's end at 12000
           frames it has fallen to e^-5, about 0.7%. The generator's top 24 bits over 2^23, less
           one, span -1 to 1 before halving to a peak of 0.5. */
        const float env = expf (-(float)(frame % sampleRate) / (0.05f * sampleRate));
        *left = env * ((float)(*noise >> 8) / 8388608.0f - 1.0f) * 0.5f;
        *right = 0.7f * *left;
    }
}

static void put32 (FILE* f, uint32_t v)
{
    fwrite (&v, 4, 1, f);
}
static void put16 (FILE* f, uint16_t v)
{
    fwrite (&v, 2, 1, f);
}

/* Writes three seconds of the test signal as a stereo 32-bit float WAV. */
static int writeTestWav (const char* path)
{
    FILE* f = fopen (path, "wb");
    if (f == NULL)
        return 1;
    /* 144000 frames of two 4-byte floats make a 1152000-byte data chunk. */
    const uint32_t frames = 3 * sampleRate, dataBytes = frames * 2 * 4;
    fwrite ("RIFF", 1, 4, f);
    put32 (f, 36 + dataBytes);
    fwrite ("WAVE", 1, 4, f);
    fwrite ("fmt ", 1, 4, f);
    put32 (f, 16);
    /* Format 3 is IEEE float, then two channels; the byte rate is 48000 times 8 bytes per frame,
       and 8 is also the block align. */
    put16 (f, 3);
    put16 (f, 2);
    put32 (f, sampleRate);
    put32 (f, sampleRate * 8);
    put16 (f, 8);
    put16 (f, 32);
    fwrite ("data", 1, 4, f);
    put32 (f, dataBytes);
    /* Seed and frame numbering match the render loop, so this file and the rendered input agree
       sample for sample where both run. */
    uint32_t noise = 12345u;
    for (uint32_t i = 0; i < frames; ++i)
    {
        float frame[2];
        testSignal ((long)i, &noise, &frame[0], &frame[1]);
        fwrite (frame, 4, 2, f);
    }
    return fclose (f) == 0 ? 0 : 1;
}

/* Prints the statistics of a stereo WAV in 32-bit float or 16-bit PCM. */
static int printWavStats (const char* path)
{
    FILE* f = fopen (path, "rb");
    char id[4];
    uint32_t size = 0;
    uint16_t format = 0, channels = 0, bits = 0;
    if (f == NULL || fread (id, 1, 4, f) != 4 || memcmp (id, "RIFF", 4) != 0 || fseek (f, 8, SEEK_SET) != 0)
        return 1;
    while (fread (id, 1, 4, f) == 4 && fread (&size, 4, 1, f) == 1)
    {
        if (memcmp (id, "fmt ", 4) == 0)
        {
            unsigned char fmt[16];
            if (size < 16 || fread (fmt, 1, 16, f) != 16)
                return 1;
            memcpy (&format, fmt, 2);
            memcpy (&channels, fmt + 2, 2);
            memcpy (&bits, fmt + 14, 2);
            /* Skips any fmt bytes past the first 16, plus the pad byte of an odd-length chunk. */
            fseek (f, (long)(size - 16 + (size & 1)), SEEK_CUR);
        }
        else if (memcmp (id, "data", 4) == 0)
        {
            /* A 32-bit sample counts as float under format 3 or the extensible tag; otherwise only
               16 bits is accepted, read as signed PCM. */
            const int isFloat = (format == 3 || format == 0xFFFE) && bits == 32;
            if (channels != 2 || !(isFloat || bits == 16))
                return 1;
            /* Partial frames at the end are ignored: a 10-byte chunk of 16-bit stereo gives 2
               frames. */
            const uint32_t frames = size / (channels * (bits / 8u));
            double sums[2] = {0.0, 0.0};
            int finite = 1;
            for (uint32_t i = 0; i < frames * 2; ++i)
            {
                double y;
                if (isFloat)
                {
                    float v;
                    if (fread (&v, 4, 1, f) != 1)
                        return 1;
                    y = v;
                }
                else
                {
                    int16_t v;
                    if (fread (&v, 2, 1, f) != 1)
                        return 1;
                    y = v / 32768.0;
                }
                if (!isfinite (y))
                    finite = 0;
                /* Samples are interleaved, so even indices feed the left sum and odd ones the
                   right. */
                sums[i % 2] += y * y;
            }
            printf ("finite=%d frames=%u rmsL=%.9g rmsR=%.9g\n", finite, frames, sqrt (sums[0] / frames),
                    sqrt (sums[1] / frames));
            fclose (f);
            return 0;
        }
        else
            fseek (f, (long)(size + (size & 1)), SEEK_CUR);
    }
    /* Reaching the end of the file without a data chunk is an error. */
    return 1;
}

static void sleepMs (int ms)
{
    /* Milliseconds split into seconds and nanoseconds: 1500 gives 1 s and 500000000 ns. */
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep (&t, NULL);
}

static int fail (const char* message)
{
    fprintf (stderr, "lv2_render_host: %s\n", message);
    return 1;
}

int main (int argc, char** argv)
{
    /* The file-only modes take exactly one path after the flag and never touch LV2. */
    if (argc == 3 && strcmp (argv[1], "--write-test-wav") == 0)
        return writeTestWav (argv[2]);
    if (argc == 3 && strcmp (argv[1], "--wav-stats") == 0)
        return printWavStats (argv[2]);
    if (argc < 2)
        return fail ("usage: lv2_render_host URI [--preset URI] [--set PARAM_URI VALUE]... [--program-change "
                     "N] [--channel C]");

    const char* pluginUri = argv[1];
    const char* presetUri = NULL;
    const char* setUris[maxSets];
    float setValues[maxSets];
    /* MIDI channel is counted from 1, and no program change is sent while programChange stays -1.
       Each settling block is followed by 5 ms of sleep. */
    int numSets = 0, programChange = -1, channel = 1, settleMs = 5;

    for (int i = 2; i < argc; ++i)
    {
        /* An option takes its values only when enough arguments remain. A flag without them, like
           any unknown word, stops the run with status 1. */
        if (strcmp (argv[i], "--preset") == 0 && i + 1 < argc)
            presetUri = argv[++i];
        else if (strcmp (argv[i], "--set") == 0 && i + 2 < argc && numSets < maxSets)
        {
            setUris[numSets] = argv[++i];
            /* atof gives 0 for text that is not a number. */
            setValues[numSets++] = (float)atof (argv[++i]);
        }
        else if (strcmp (argv[i], "--program-change") == 0 && i + 1 < argc)
            programChange = atoi (argv[++i]);
        else if (strcmp (argv[i], "--channel") == 0 && i + 1 < argc)
            channel = atoi (argv[++i]);
        else if (strcmp (argv[i], "--settle-ms") == 0 && i + 1 < argc)
            settleMs = atoi (argv[++i]);
        else
            return fail ("unknown argument");
    }

    LilvWorld* world = lilv_world_new();
    /* Loads every bundle on the LV2 search path, so the plug-in is looked up by URI as a host
       would. */
    lilv_world_load_all (world);
    LilvNode* uriNode = lilv_new_uri (world, pluginUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == NULL)
        return fail ("plug-in not found on LV2_PATH");

    LV2_URID_Map map = {NULL, mapUri};
    LV2_URID_Unmap unmap = {NULL, unmapUri};
    /* The options array points at these locals, which stay alive until main returns. */
    const int32_t minBlock = 1, maxBlock = blockSize, sequenceSize = atomCapacity;
    const float rate = (float)sampleRate;
    /* Each option gives the instance a mapped key, size, type and value; the all-zero entry ends
       the list. */
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t),
         mapUri (NULL, LV2_ATOM__Int), &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
         mapUri (NULL, LV2_ATOM__Int), &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__sequenceSize), sizeof (int32_t),
         mapUri (NULL, LV2_ATOM__Int), &sequenceSize},
        {LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, "http://lv2plug.in/ns/ext/parameters#sampleRate"),
         sizeof (float), mapUri (NULL, LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL},
    };
    LV2_Feature mapFeature = {LV2_URID__map, &map};
    LV2_Feature unmapFeature = {LV2_URID__unmap, &unmap};
    LV2_Feature optionsFeature = {LV2_OPTIONS__options, (void*)options};
    /* Bounded block length carries no data. Its presence tells the plug-in that every run lies
       between minBlock and maxBlock frames; here a run is always 256 frames. */
    LV2_Feature boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, NULL};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL};

    LilvInstance* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == NULL)
        return fail ("instantiation failed");

    LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    /* One zeroed float per port index, so a control port connects straight to controls[p]. */
    float* controls = calloc (numPorts, sizeof (float));
    float audioIn[2][blockSize], audioOut[2][blockSize];
    int numAudioIn = 0, numAudioOut = 0;
    LV2_Atom_Sequence* atomIn = NULL;
    LV2_Atom_Sequence* atomOut = NULL;
    void* atomInBuffer = calloc (1, atomCapacity);
    void* atomOutBuffer = calloc (1, atomCapacity);

    /* Audio ports fill the two input and two output arrays in port order. Control ports start at
       their declared default, or 0 when there is none. Atom ports get the 64 KiB buffers, and any
       other port is connected to NULL. */
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const int isInput = lilv_port_is_a (plugin, port, inputClass);
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            if (isInput && numAudioIn < 2)
                lilv_instance_connect_port (instance, p, audioIn[numAudioIn++]);
            else if (!isInput && numAudioOut < 2)
                lilv_instance_connect_port (instance, p, audioOut[numAudioOut++]);
            else
                return fail ("more than two audio ports each way");
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* def = NULL;
            lilv_port_get_range (plugin, port, &def, NULL, NULL);
            controls[p] = def != NULL ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            if (isInput)
                lilv_instance_connect_port (instance, p, atomIn = atomInBuffer);
            else
                lilv_instance_connect_port (instance, p, atomOut = atomOutBuffer);
        }
        else
            lilv_instance_connect_port (instance, p, NULL);
    }
    /* The run needs exactly two audio ports each way and an atom input to carry the messages. */
    if (numAudioIn != 2 || numAudioOut != 2 || atomIn == NULL)
        return fail ("expected a stereo effect with a control atom input");

    const LV2_URID atomChunk = mapUri (NULL, LV2_ATOM__Chunk);
    const LV2_URID patchSet = mapUri (NULL, LV2_PATCH__Set);
    const LV2_URID patchProperty = mapUri (NULL, LV2_PATCH__property);
    const LV2_URID patchValue = mapUri (NULL, LV2_PATCH__value);
    const LV2_URID midiEvent = mapUri (NULL, LV2_MIDI__MidiEvent);

    lilv_instance_activate (instance);

    if (presetUri != NULL)
    {
        LilvNode* presetNode = lilv_new_uri (world, presetUri);
        lilv_world_load_resource (world, presetNode);
        LilvState* state = lilv_state_new_from_world (world, &map, presetNode);
        if (state == NULL)
            return fail ("preset not found");
        /* Port values in the preset go to setPortValue, which ignores them; the rest of the state
           is applied to the instance with the same features. */
        lilv_state_restore (state, instance, setPortValue, NULL, 0, features);
        lilv_state_free (state);
        lilv_node_free (presetNode);
    }

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);

    /* Runs one block; the first block of the settling phase carries the messages. */
    const double totalSeconds = 3.0;
    /* 40 settling blocks are 10240 frames, about 213 ms. Three seconds over 256-frame blocks is
       562.5, truncated to 562 rendered blocks. */
    const int settleBlocks = 40, renderBlocks = (int)(totalSeconds * sampleRate / blockSize);
    double sumSquares[2] = {0.0, 0.0}, sumAbsDiff = 0.0;
    int finite = 1;
    uint32_t noise = 12345u;

    for (int block = 0; block < settleBlocks + renderBlocks; ++block)
    {
        const int rendering = block >= settleBlocks;
        /* Pointing the forge at the start of the buffer each block rebuilds the input sequence. A
           message therefore goes out in one block only, and later blocks carry an empty sequence. */
        lv2_atom_forge_set_buffer (&forge, atomInBuffer, atomCapacity);
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        if (block == 0)
        {
            for (int s = 0; s < numSets; ++s)
            {
                LV2_Atom_Forge_Frame objectFrame;
                /* Every patch:Set lands at frame 0 of the first block, in command-line order. Each
                   is an object whose patch:property is the parameter's mapped URID and whose
                   patch:value is a float. */
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &objectFrame, 0, patchSet);
                lv2_atom_forge_key (&forge, patchProperty);
                lv2_atom_forge_urid (&forge, mapUri (NULL, setUris[s]));
                lv2_atom_forge_key (&forge, patchValue);
                lv2_atom_forge_float (&forge, setValues[s]);
                lv2_atom_forge_pop (&forge, &objectFrame);
            }
        }
        /* The program change follows the parameter messages a few blocks later, as a
           player would send it after setting the plug-in up. */
        if (block == 4 && programChange >= 0)
        {
            /* Program Change status is 0xC0 with the channel minus one in the low nibble, so
               channel 1 gives 0xC0 and channel 10 gives 0xC9. */
            const uint8_t message[2] = {(uint8_t)(0xC0 | ((channel - 1) & 0x0F)), (uint8_t)programChange};
            /* Frame 7 of block 4 is frame 1031 of the settling phase. */
            lv2_atom_forge_frame_time (&forge, 7);
            lv2_atom_forge_atom (&forge, sizeof message, midiEvent);
            lv2_atom_forge_write (&forge, message, sizeof message);
        }
        lv2_atom_forge_pop (&forge, &sequenceFrame);

        if (atomOut != NULL)
        {
            /* The output sequence is set to a Chunk sized to the free space, which is how LV2
               tells a plug-in how much it may write. This is redone every block because the
               plug-in overwrites the header with what it wrote. */
            atomOut->atom.type = atomChunk;
            atomOut->atom.size = atomCapacity - sizeof (LV2_Atom);
        }

        /* Silence while settling, then the test signal. */
        for (int i = 0; i < blockSize; ++i)
            testSignal ((long)(block - settleBlocks) * blockSize + i, &noise, &audioIn[0][i], &audioIn[1][i]);

        lilv_instance_run (instance, blockSize);

        if (rendering)
        {
            /* Statistics cover the rendering blocks only, so settling output never counts. */
            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                {
                    const float y = audioOut[c][i];
                    if (!isfinite (y))
                        finite = 0;
                    sumSquares[c] += (double)y * y;
                    /* The absolute differences of both channels from the dry input are summed. The
                       total is divided only by frames below, so diff is per frame over the two
                       channels together. */
                    sumAbsDiff += fabs ((double)y - (double)audioIn[c][i]);
                }
        }
        else
        {
            /* A real host keeps running while its message thread serves requests. */
            sleepMs (settleMs);
        }
    }

    /* 562 blocks of 256 frames are 143872 frames. */
    const double frames = (double)renderBlocks * blockSize;
    printf ("finite=%d rmsL=%.9g rmsR=%.9g diff=%.9g\n", finite, sqrt (sumSquares[0] / frames),
            sqrt (sumSquares[1] / frames), sumAbsDiff / frames);

    /* The instance is deactivated before it is freed. Then the buffers its ports pointed at and
       the lilv nodes are released. */
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    free (controls);
    free (atomInBuffer);
    free (atomOutBuffer);
    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (atomClass);
    lilv_node_free (inputClass);
    lilv_node_free (uriNode);
    lilv_world_free (world);
    /* Exit status 2 marks non-finite output, apart from status 1 for setup and argument errors. */
    return finite ? 0 : 2;
}
