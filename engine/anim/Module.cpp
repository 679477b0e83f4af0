// The anim module; its pieces arrive with their own files.
