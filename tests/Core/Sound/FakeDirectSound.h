/*
 * A Device hands out Buffer objects that make no sound: play state, cursor, volume and 3D settings
 * are plain fields that the sound system changes through the COM methods and a test reads or sets
 * directly. Each buffer is created with one reference that the device keeps and gets a second for
 * the caller, so it outlives the caller's release and its record can still be inspected.
 * Duplicates share the sample data of their original but have state of their own. The kept
 * references are dropped when the Device is destroyed, which ends the use of the buffer pointers a
 * test took from it.
 */
#pragma once
// A scripted stand-in for the DirectSound device, its buffers and their 3D interfaces:
// records what the sound system asks of them, and lets a test set each buffer's play
// state and cursor and make chosen calls fail. Header-only, for the sound tests.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>
#include <memory>
#include <vector>

namespace fake {

class Device;

// One sound buffer (primary or secondary); a primary one is also the 3D listener.
class Buffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer, public IDirectSound3DListener {
public:
	// Takes no reference beyond the initial one; the device adds the caller's. With an original
	// given, bytes and format are ignored.
	Buffer(Device* device, DWORD flags, DWORD bytes, const WAVEFORMATEX* format, Buffer* original)
		: device(device), flags(flags), original(original)
	{
		// Copies share one block of samples, so data written through the original is heard in each
		// copy. Shared ownership also keeps the block alive when the original is deleted before
		// its copies, as happens in the device's destructor.
		if (original) {
			samples = original->samples;
			this->format = original->format;
		} else {
			// The samples start as zeros. A missing format leaves the format field zeroed until
			// SetFormat is called.
			samples = std::make_shared<std::vector<BYTE>>(bytes);
			if (format)
				this->format = *format;
		}
		// Minimum 1 and maximum 1e9 are DirectSound's own default distances; the remaining 3D
		// fields start at zero.
		parameters.dwSize = sizeof parameters;
		parameters.flMinDistance = 1.0f;
		parameters.flMaxDistance = 1e9f;
		listener.dwSize = sizeof listener;
	}

	// --- state a test reads or sets ---------------------------------------------------
	Device* device;
	DWORD flags;
	// A plain pointer that holds no reference; it stays valid because the device keeps its own
	// reference to the original.
	Buffer* original;  // the loaded buffer a duplicate was made from
	std::shared_ptr<std::vector<BYTE>> samples;
	WAVEFORMATEX format{};
	ULONG references = 1;
	bool playing = false;
	// Does not advance while playing: it moves only through SetCurrentPosition or when a test sets
	// it.
	DWORD playCursor = 0;
	LONG volume = 0;
	int plays = 0;
	int stops = 0;
	// Counts every SetCurrentPosition call, whatever position was asked for.
	int rewinds = 0;
	DS3DBUFFER parameters{};
	DS3DLISTENER listener{};
	int listenerApplied = 0;
	// A failure code set here or in lockResult makes GetStatus or Lock return it before touching
	// any output.
	HRESULT statusResult = DS_OK;
	HRESULT lockResult = DS_OK;

	bool IsPrimary() const { return (flags & DSBCAPS_PRIMARYBUFFER) != 0; }
	DWORD Size() const { return DWORD(samples->size()); }
	// The buffer at the root of the duplication chain.
	const Buffer* Root() const { return original ? original->Root() : this; }

	// --- IUnknown ----------------------------------------------------------------------
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
	{
		if (!out)
			return E_POINTER;
		*out = nullptr;
		// The flags decide which 3D interface exists: with DSBCAPS_CTRL3D a primary buffer answers
		// as the listener and any other as a 3D buffer; without it neither is offered. The casts
		// matter because each base has its own address inside the object, and IUnknown goes
		// through the sound buffer base since it is inherited three times.
		if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectSoundBuffer))
			*out = static_cast<IDirectSoundBuffer*>(this);
		else if (IsEqualGUID(iid, IID_IDirectSound3DBuffer) && !IsPrimary() && (flags & DSBCAPS_CTRL3D))
			*out = static_cast<IDirectSound3DBuffer*>(this);
		else if (IsEqualGUID(iid, IID_IDirectSound3DListener) && IsPrimary() && (flags & DSBCAPS_CTRL3D))
			*out = static_cast<IDirectSound3DListener*>(this);
		if (!*out)
			return E_NOINTERFACE;
		// The three interfaces share one count, so a 3D interface still held keeps the buffer
		// above one reference even after the sound buffer pointer was released.
		AddRef();
		return S_OK;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
	ULONG STDMETHODCALLTYPE Release() override
	{
		// The count is copied first because the member no longer exists after the delete.
		const ULONG left = --references;
		if (left == 0)
			delete this;
		return left;
	}

	// --- IDirectSoundBuffer ------------------------------------------------------------
	HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) override
	{
		caps->dwFlags = flags;
		caps->dwBufferBytes = Size();
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD play, LPDWORD write) override
	{
		if (play)
			*play = playCursor;
		if (write)
			*write = playCursor;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetVolume(LPLONG out) override
	{
		*out = volume;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE GetPan(LPLONG) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override
	{
		if (FAILED(statusResult))
			return statusResult;
		*status = playing ? DSBSTATUS_PLAYING : 0;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
	HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second,
		LPDWORD secondBytes, DWORD) override
	{
		if (FAILED(lockResult))
			return lockResult;
		// A range past the end is refused instead of wrapping to the start, so the second part is
		// always empty. With 1000 bytes, offset 900 and length 200 give 1100 and fail, while
		// length 100 just fits.
		if (offset + bytes > Size())
			return DSERR_INVALIDPARAM;
		*first = samples->data() + offset;
		*firstBytes = bytes;
		if (second)
			*second = nullptr;
		if (secondBytes)
			*secondBytes = 0;
		return DS_OK;
	}
	// The looping flag is not recorded and the cursor stays where it was. The buffer then counts
	// as playing until Stop is called or a test clears the field.
	HRESULT STDMETHODCALLTYPE Play(DWORD, DWORD, DWORD) override
	{
		playing = true;
		++plays;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) override
	{
		playCursor = position;
		++rewinds;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX value) override
	{
		format = *value;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetVolume(LONG value) override
	{
		volume = value;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetPan(LONG) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetFrequency(DWORD) override { return E_NOTIMPL; }
	// Leaves the cursor in place, and counts the call even when nothing was playing.
	HRESULT STDMETHODCALLTYPE Stop() override
	{
		playing = false;
		++stops;
		return DS_OK;
	}
	// Nothing to copy back, since Lock gave out a pointer straight into the samples.
	HRESULT STDMETHODCALLTYPE Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
	HRESULT STDMETHODCALLTYPE Restore() override { return DS_OK; }

	// --- IDirectSound3DBuffer and IDirectSound3DListener -------------------------------
	HRESULT STDMETHODCALLTYPE GetAllParameters(LPDS3DBUFFER out) override
	{
		*out = parameters;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetAllParameters(LPCDS3DBUFFER value, DWORD) override
	{
		parameters = *value;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE GetAllParameters(LPDS3DLISTENER out) override
	{
		*out = listener;
		return DS_OK;
	}
	// The apply flag is ignored: deferred settings are stored and counted at once, which leaves
	// CommitDeferredSettings with nothing to do.
	HRESULT STDMETHODCALLTYPE SetAllParameters(LPCDS3DLISTENER value, DWORD) override
	{
		listener = *value;
		++listenerApplied;
		return DS_OK;
	}
	// These calls must be overridden for the class to be instantiable; they report E_NOTIMPL, so a
	// caller that comes to depend on one sees a failure.
	HRESULT STDMETHODCALLTYPE GetConeAngles(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetConeOrientation(LPD3DVECTOR) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetConeOutsideVolume(LPLONG) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetMaxDistance(LPD3DVALUE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetMinDistance(LPD3DVALUE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetMode(LPDWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetPosition(LPD3DVECTOR) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetVelocity(LPD3DVECTOR) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetConeAngles(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetConeOrientation(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetConeOutsideVolume(LONG, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetMaxDistance(D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetMinDistance(D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetMode(DWORD, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetPosition(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetVelocity(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetDistanceFactor(LPD3DVALUE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetDopplerFactor(LPD3DVALUE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetOrientation(LPD3DVECTOR, LPD3DVECTOR) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetRolloffFactor(LPD3DVALUE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetDistanceFactor(D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetDopplerFactor(D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetOrientation(D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override
	{
		return E_NOTIMPL;
	}
	HRESULT STDMETHODCALLTYPE SetRolloffFactor(D3DVALUE, DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE CommitDeferredSettings() override { return DS_OK; }

private:
	// Private, so that a buffer can end only through Release and cannot be placed on the stack.
	~Buffer() = default;
};

// The device: creates and duplicates buffers and keeps one reference to each, so a test
// can look at every buffer ever made (a buffer the system released has references 1).
class Device final : public IDirectSound {
public:
	ULONG references = 1;
	DWORD cooperativeLevel = 0;
	HRESULT cooperativeResult = DS_OK;
	HRESULT primaryResult = DS_OK;
	HRESULT duplicateResult = DS_OK;
	// Counts successful duplications; refused ones are left out.
	int duplicates = 0;
	std::vector<Buffer*> buffers;

	~Device()
	{
		// A buffer the system has let go of drops from 1 to 0 here and deletes itself; one still
		// held survives with its remaining count.
		for (Buffer* buffer : buffers)
			buffer->Release();
	}

	// The primary buffer, or null.
	Buffer* Primary() const
	{
		for (Buffer* buffer : buffers)
			if (buffer->IsPrimary())
				return buffer;
		return nullptr;
	}
	// The duplicates (copies) made from a loaded buffer, in order of creation.
	std::vector<Buffer*> CopiesOf(const IDirectSoundBuffer* loaded) const
	{
		// Matches the direct original, not the root: a copy of a copy is listed under the copy it
		// came from. The cast makes both sides the same base pointer before comparing.
		std::vector<Buffer*> found;
		for (Buffer* buffer : buffers)
			if (buffer->original && static_cast<IDirectSoundBuffer*>(buffer->original) == loaded)
				found.push_back(buffer);
		return found;
	}
	// Copies still held by the sound system.
	std::vector<Buffer*> LiveCopiesOf(const IDirectSoundBuffer* loaded) const
	{
		std::vector<Buffer*> found;
		// One reference is the device's own, so more than one means somebody else still holds the
		// copy.
		for (Buffer* buffer : CopiesOf(loaded))
			if (buffer->references > 1)
				found.push_back(buffer);
		return found;
	}

	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
	{
		if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectSound)) {
			*out = static_cast<IDirectSound*>(this);
			AddRef();
			return S_OK;
		}
		*out = nullptr;
		return E_NOINTERFACE;
	}
	// The test owns the device object; the counts only show whether the system let go.
	ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
	// Never deletes, so a Device can live on the stack or as a member, and its count can be read
	// after the system's last release.
	ULONG STDMETHODCALLTYPE Release() override { return --references; }

	HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override
	{
		*out = nullptr;
		const bool primary = (description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
		if (primary && FAILED(primaryResult))
			return primaryResult;
		// Secondary buffers need a size and a format; this check must precede the next one, which
		// reads through the format pointer.
		if (!primary && (description->dwBufferBytes == 0 || !description->lpwfxFormat))
			return DSERR_INVALIDPARAM;
		if (!primary && description->lpwfxFormat->wFormatTag != WAVE_FORMAT_PCM)
			return DSERR_BADFORMAT;
		// A primary buffer gets a fixed 4096 bytes, whatever size the description states.
		auto* buffer = new Buffer(this, description->dwFlags, primary ? 4096 : description->dwBufferBytes,
			description->lpwfxFormat, nullptr);
		buffers.push_back(buffer);
		// Raises the count to 2: one for the list above, one for the caller.
		buffer->AddRef();
		*out = buffer;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER from, LPLPDIRECTSOUNDBUFFER out) override
	{
		*out = nullptr;
		if (!from)
			return DSERR_INVALIDPARAM;
		if (FAILED(duplicateResult))
			return duplicateResult;
		// Valid only for buffers made by this fake. The copied flags give the duplicate the same
		// 3D access, while its volume, cursor and counters start afresh.
		auto* original = static_cast<Buffer*>(from);
		auto* buffer = new Buffer(this, original->flags, 0, nullptr, original);
		buffers.push_back(buffer);
		buffer->AddRef();
		++duplicates;
		*out = buffer;
		return DS_OK;
	}
	HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD level) override
	{
		// Recorded even when the scripted result is a failure.
		cooperativeLevel = level;
		return cooperativeResult;
	}
	HRESULT STDMETHODCALLTYPE Compact() override { return DS_OK; }
	HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }
};

}  // namespace fake
